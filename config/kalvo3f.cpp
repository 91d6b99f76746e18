/*
 * Builds the configuration dialog and handles its buttons. The constructor sets the about lines to
 * the first language and creates seven flag buttons wired to their slots. It also creates a group
 * box holding the QtLumo preview, whose drawEvent signal reaches slotLumo so the about panel is
 * drawn over each frame. Then come a delay slider bound to the preview's interval, and Cancel and
 * OK. OK asks the preview to save its delay before accepting, while Cancel only calls reject().
 */
#include "config/kalvo3f.h"

#include "config/about_texts.h"
#include "saver/qtlumo.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

Kalvo3F::Kalvo3F(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
{
    // The panel shows the first row's lines until a flag is clicked.
    sAboutLine1 = about::decoded(about::languageLines[0].profession);
    sAboutLine2 = about::decoded(about::languageLines[0].fieldOfWork);

    // Index n holds the slot for button n, so flag n+1 calls showLanguage(n).
    const char *const languageSlots[about::languageCount] = {
        SLOT(slotButton1()), SLOT(slotButton2()), SLOT(slotButton3()), SLOT(slotButton4()),
        SLOT(slotButton5()), SLOT(slotButton6()), SLOT(slotButton7()),
    };
    QPushButton *flags[about::languageCount];
    for (int n = 0; n < about::languageCount; ++n) {
        flags[n] = new QPushButton(this);
        flags[n]->setCursor(QCursor(Qt::PointingHandCursor));
        // A flag that does not load leaves a blank button that still works.
        const QImage flag(QStringLiteral(":/Images/flag%1.png").arg(n + 1));
        flags[n]->setIcon(QIcon(QPixmap::fromImage(flag, Qt::AutoColor)));
        connect(flags[n], SIGNAL(clicked()), this, languageSlots[n]);
    }

    auto *previewBox = new QGroupBox(this);
    previewBox->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    pPreview = new QtLumo(previewBox);
    // String-based connect is resolved at run time: a signature mismatch leaves the signal
    // unconnected, with only a warning printed.
    connect(pPreview, SIGNAL(drawEvent(QImage*)), this, SLOT(slotLumo(QImage*)));
    auto *previewGrid = new QGridLayout(previewBox);
    previewGrid->addWidget(pPreview);

    auto *delayBox = new QGroupBox(this);
    auto *delayLabel = new QLabel(QStringLiteral("Delay:"), delayBox, Qt::WindowFlags());
    auto *delaySlider = new QSlider(Qt::Horizontal, delayBox);
    delaySlider->setRange(1, 100);
    delaySlider->setPageStep(10);
    // Placed before the slider is connected: a stored interval outside the
    // slider's range is shown at the nearer end but keeps driving the preview
    // until the slider is moved.
    delaySlider->setSliderPosition(pPreview->interval());
    delaySlider->setTickInterval(10);
    delaySlider->setTickPosition(QSlider::TicksBothSides);
    // valueChanged fires on every slider move, so the preview's interval follows at once.
    connect(delaySlider, SIGNAL(valueChanged(const int&)), this, SLOT(slotSlider(const int&)));
    auto *delayGrid = new QGridLayout(delayBox);
    delayGrid->addWidget(delayLabel, 0, 0);
    delayGrid->addWidget(delaySlider, 0, 1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(QDialogButtonBox::Ok);
    // The icons are set whatever the style thinks of icons on dialog buttons.
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(cancel, SIGNAL(clicked()), this, SLOT(slotCancel()));
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ok, SIGNAL(clicked()), this, SLOT(slotOk()));

    // Row 0 holds the flags, one per column; the rows below span all seven columns.
    auto *grid = new QGridLayout(this);
    for (int n = 0; n < about::languageCount; ++n)
        grid->addWidget(flags[n], 0, n);
    grid->addWidget(previewBox, 1, 0, 1, about::languageCount);
    grid->addWidget(delayBox, 2, 0, 1, about::languageCount);
    grid->addWidget(buttons, 3, 0, 1, about::languageCount);
}

Kalvo3F::~Kalvo3F() = default;

void Kalvo3F::slotCancel()
{
    reject();
}

void Kalvo3F::slotLumo(QImage *_pImage)
{
    // Each frame the preview emits gets the panel drawn over it, using the current language lines.
    drawAbout(_pImage);
}

void Kalvo3F::slotOk()
{
    // Written before the dialog closes, and with it the program.
    pPreview->saveDelay();
    accept();
}

void Kalvo3F::slotSlider(const int &_iPosition)
{
    pPreview->setInterval(_iPosition);
}
