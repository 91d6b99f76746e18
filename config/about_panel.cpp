// The about panel over the preview's frames, and the flag buttons that choose
// its language.
#include "config/about_texts.h"
#include "config/kalvo3f.h"
#include "saver/qtlumo.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

// Each line is laid out around a point: centred on x, its top (or bottom) on y.
constexpr int upperLineFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip;
constexpr int contactLineFlags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip;

} // namespace

void Kalvo3F::drawAbout(QImage *_pImage)
{
    QPainter painter(_pImage);
    painter.setPen(QColor(Qt::white));
    QFont font = painter.font();
    font.setFamily(about::decoded(about::fontFamily));

    // Sizes and places follow the dialog's resolution, asked afresh each time,
    // so a move to a screen of another resolution shows at the next frame.
    font.setPointSize(logicalDpiY() / 6);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const int top = logicalDpiY() / 5;
    const QString name = QCoreApplication::applicationName();
    painter.drawText(QRect(_pImage->width() / 2, top, 0, 0), upperLineFlags, name);

    font.setPointSize(logicalDpiY() / 8);
    painter.setFont(font);
    const int pitch = logicalDpiY() / 4;
    const QString author = about::decoded(about::authorLine);
    painter.drawText(QRect(_pImage->width() / 2, top + 2 * pitch, 0, 0), upperLineFlags, author);
    painter.drawText(QRect(_pImage->width() / 2, top + 4 * pitch, 0, 0), upperLineFlags, sAboutLine1);
    painter.drawText(QRect(_pImage->width() / 2, top + 5 * pitch, 0, 0), upperLineFlags, sAboutLine2);

    const QString contact = tr(about::contactLine);
    const int height = _pImage->height();
    painter.drawText(QRect(_pImage->width() / 2, height - top, 0, 0), contactLineFlags, contact);
}

void Kalvo3F::showLanguage(int row)
{
    sAboutLine1 = about::decoded(about::languageLines[row].profession);
    sAboutLine2 = about::decoded(about::languageLines[row].fieldOfWork);
    // The new lines show at once, on an extra step of the preview; the step's
    // own frame already carries them, and they are drawn over it once more.
    pPreview->stepFrame();
    drawAbout(pPreview->frameImage());
    pPreview->update();
}

void Kalvo3F::slotButton1()
{
    showLanguage(0);
}

void Kalvo3F::slotButton2()
{
    showLanguage(1);
}

void Kalvo3F::slotButton3()
{
    showLanguage(2);
}

void Kalvo3F::slotButton4()
{
    showLanguage(3);
}

void Kalvo3F::slotButton5()
{
    showLanguage(4);
}

void Kalvo3F::slotButton6()
{
    showLanguage(5);
}

void Kalvo3F::slotButton7()
{
    showLanguage(6);
}
