// The about panel: its texts, what a flag button does to the preview, and
// where the panel's lines land on a frame, measured on its pixels, at the
// dialog's logical resolution (QT_FONT_DPI sets it: one run per resolution).
#include "config/about_texts.h"
#include "config/kalvo3f.h"
#include "lit_pixels.h"
#include "saver/qtlumo.h"
#include "test_files.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace configtest;
using kalvotest::litRect;

namespace {

const QString contactText = QStringLiteral("kalvo@example.invalid");

// The panel's sizes and places at each logical resolution R: the name at R/6
// points, the other lines at R/8, top margin R/5, pitch R/4.
struct Resolution
{
    int dpi;
    int namePoints;
    int linePoints;
    int top;
    int pitch;
};

const Resolution resolutions[] = {
    {72, 12, 9, 14, 18},
    {96, 16, 12, 19, 24},
    {120, 20, 15, 24, 30},
    {144, 24, 18, 28, 36},
};

QFont panelFont(int points)
{
    QFont font(QStringLiteral("Times new roman"));
    font.setPointSize(points);
    font.setWeight(QFont::Bold);
    return font;
}

QImage blackFrame(const QSize &size)
{
    QImage frame(size, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    return frame;
}

// Where the glyphs of `text` must land when its line box is centred on x
// and its top (or, with `bottom` set, its bottom) edge is on y. The box comes
// from the font's metrics; where the ink lies within it is measured on the
// text drawn alone at a known origin, at the frame's resolution.
QRectF expectedInk(const QString &text, const QFont &font, const QImage &frame, qreal x, qreal y, bool bottom)
{
    const QFontMetricsF metrics(font, const_cast<QImage *>(&frame));
    QImage alone = frame.copy(0, 0, qCeil(metrics.horizontalAdvance(text)) + 200, qCeil(metrics.height()) + 200);
    alone.fill(Qt::black);
    const QPointF origin(100, 100);
    {
        QPainter painter(&alone);
        painter.setPen(QColor(Qt::white));
        painter.setFont(font);
        painter.drawText(origin, text);
    }
    QRect glyphs;
    for (int row = 0; row < alone.height(); ++row)
        for (int column = 0; column < alone.width(); ++column)
            if ((alone.pixel(column, row) & 0xFFFFFF) != 0)
                glyphs |= QRect(column, row, 1, 1);
    const qreal baseline = bottom ? y - metrics.descent() : y + metrics.ascent();
    const qreal left = x - metrics.horizontalAdvance(text) / 2;
    return QRectF(glyphs).translated(left - origin.x(), baseline - origin.y());
}

// Rows exact; columns within a pixel, as text is placed at fractions of one.
bool near(const QRect &ink, const QRectF &expected)
{
    return qAbs(ink.left() - expected.left()) <= 1 && qAbs(ink.right() + 1 - expected.right()) <= 1
        && ink.top() == expected.top() && ink.bottom() + 1 == expected.bottom();
}

QString describe(const QRect &ink, const QRectF &expected)
{
    return QStringLiteral("ink x %1..%2 y %3..%4, expected x %5..%6 y %7..%8")
        .arg(ink.left()).arg(ink.right() + 1).arg(ink.top()).arg(ink.bottom() + 1)
        .arg(expected.left(), 0, 'f', 1).arg(expected.right(), 0, 'f', 1)
        .arg(expected.top(), 0, 'f', 1).arg(expected.bottom(), 0, 'f', 1);
}

// A translator that holds one translation: the contact line's, in the
// dialog's context. It notes every lookup in that context.
class ContactTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "Kalvo3F") != 0)
            return QString();
        lookups << QString::fromUtf8(sourceText);
        return QString::fromUtf8(sourceText) == contactText ? QStringLiteral("I") : QString();
    }
    bool isEmpty() const override { return false; }

    mutable QStringList lookups;
};

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestAboutPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void texts_data();
    void texts();
    void fixedTexts();
    void startsInEnglish();
    void languageButton_data();
    void languageButton();
    void geometry_data();
    void geometry();
    void oddWidthCentresOnTruncatedHalf();
    void translatedContactLine();
};

void TestAboutPanel::initTestCase()
{
    qRegisterMetaType<QImage *>();
    // The panel's first line is the application's name, which main sets.
    QCoreApplication::setApplicationName(QStringLiteral("Kalvo Qt"));
}

void TestAboutPanel::cleanup()
{
    removeIni();
}

void TestAboutPanel::texts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("professionBytes");
    QTest::addColumn<int>("professionCharacters");
    QTest::addColumn<int>("professionAccented");
    QTest::addColumn<int>("fieldOfWorkBytes");
    QTest::addColumn<int>("fieldOfWorkCharacters");
    QTest::addColumn<int>("fieldOfWorkAccented");
    QTest::newRow("1 English") << 0 << 14 << 14 << 0 << 41 << 41 << 0;
    QTest::newRow("2 Galician") << 1 << 39 << 37 << 2 << 44 << 43 << 1;
    QTest::newRow("3 Spanish") << 2 << 39 << 39 << 0 << 44 << 43 << 1;
    QTest::newRow("4 French") << 3 << 16 << 15 << 1 << 52 << 51 << 1;
    QTest::newRow("5 German") << 4 << 12 << 12 << 0 << 47 << 46 << 1;
    QTest::newRow("6 Italian") << 5 << 16 << 16 << 0 << 34 << 34 << 0;
    QTest::newRow("7 Portuguese") << 6 << 39 << 39 << 0 << 48 << 44 << 4;
}

// Each line decodes whole from its bytes: the byte count is the constant's
// whole length, and the decoded text has the row's number of characters, of
// which the given number are accented lower-case letters (U+00E0 to U+00FF,
// two bytes each) and all others printable ASCII.
void TestAboutPanel::texts()
{
    QFETCH(int, row);
    QFETCH(int, professionBytes);
    QFETCH(int, professionCharacters);
    QFETCH(int, professionAccented);
    QFETCH(int, fieldOfWorkBytes);
    QFETCH(int, fieldOfWorkCharacters);
    QFETCH(int, fieldOfWorkAccented);

    const about::LanguageLines &lines = about::languageLines[row];
    const struct
    {
        const char *name;
        about::Utf8Text text;
        int bytes;
        int characters;
        int accented;
    } cases[] = {
        {"profession", lines.profession, professionBytes, professionCharacters, professionAccented},
        {"field of work", lines.fieldOfWork, fieldOfWorkBytes, fieldOfWorkCharacters, fieldOfWorkAccented},
    };
    for (const auto &line : cases) {
        const QString text = about::decoded(line.text);
        QVERIFY2(line.text.size == line.bytes, line.name);
        QVERIFY2(int(qstrlen(line.text.data)) == line.text.size, line.name);
        // Valid UTF-8 throughout: it encodes back to the same bytes.
        QVERIFY2(text.toUtf8() == QByteArray(line.text.data, line.text.size), line.name);
        QVERIFY2(text.size() == line.characters, qPrintable(text));
        int accented = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0xE0 && c.unicode() <= 0xFF && c.isLetter() && c.isLower())
                ++accented;
            else
                QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F, qPrintable(text));
        }
        QVERIFY2(accented == line.accented, qPrintable(text));
    }
}

void TestAboutPanel::fixedTexts()
{
    const struct
    {
        QString text;
        int size;
        int characters;
    } cases[] = {
        {about::decoded(about::authorLine), about::authorLine.size, 18},
        {QString::fromUtf8(about::contactLine), int(qstrlen(about::contactLine)), 21},
    };
    for (const auto &line : cases) {
        QCOMPARE(line.size, line.characters);
        QCOMPARE(line.text.size(), line.characters);
        for (const QChar c : line.text)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F, qPrintable(line.text));
    }
    QCOMPARE(QString::fromUtf8(about::contactLine), contactText);
    QCOMPARE(about::decoded(about::fontFamily), QStringLiteral("Times new roman"));
    QCOMPARE(about::fontFamily.size, 15);
}

void TestAboutPanel::startsInEnglish()
{
    Kalvo3F dialog;
    QCOMPARE(dialog.sAboutLine1, about::decoded(about::languageLines[0].profession));
    QCOMPARE(dialog.sAboutLine2, about::decoded(about::languageLines[0].fieldOfWork));
}

void TestAboutPanel::languageButton_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < about::languageCount; ++row)
        QTest::addRow("flag %d", row + 1) << row;
}

// A flag button sets its row's lines, steps the preview once, draws the panel
// twice over that frame and asks for one repaint; a second click does it all
// again.
void TestAboutPanel::languageButton()
{
    QFETCH(int, row);
    Kalvo3F dialog;
    // No tick of the preview's own timer during the test: every step and
    // every paint comes from the clicks.
    QTimer *ticks = dialog.pPreview->findChild<QTimer *>();
    QVERIFY(ticks != nullptr);
    ticks->stop();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QtLumo *preview = dialog.pPreview;
    QCOMPARE(preview, dialog.findChild<QtLumo *>());
    PaintCounter paints;
    preview->installEventFilter(&paints);
    // The paints that showing the dialog brings are over before counting
    // starts: a fifth of a second passes without one.
    for (int wait = 0; wait < 50; ++wait) {
        paints.paints = 0;
        QTest::qWait(200);
        if (paints.paints == 0)
            break;
    }
    QCOMPARE(paints.paints, 0);
    QSignalSpy steps(preview, SIGNAL(drawEvent(QImage*)));
    QPushButton *flag = dialog.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly).at(row);

    for (int click = 1; click <= 2; ++click) {
        const QRect drawnAt = preview->logoRect();
        paints.paints = 0;
        flag->click();
        // A repaint is asked for, not made at once.
        QCOMPARE(paints.paints, 0);
        QCOMPARE(steps.count(), click);
        QCOMPARE(dialog.sAboutLine1, about::decoded(about::languageLines[row].profession));
        QCOMPARE(dialog.sAboutLine2, about::decoded(about::languageLines[row].fieldOfWork));
        QVERIFY(preview->logoRect() != drawnAt);

        // The same panel drawn once and twice on black, with the lines now set.
        const QImage frame = *preview->frameImage();
        QImage once = frame.copy();
        once.fill(Qt::black);
        dialog.drawAbout(&once);
        QImage twice = once.copy();
        dialog.drawAbout(&twice);
        int differFromOnce = 0;
        int differFromTwice = 0;
        int onceVersusTwice = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                if (drawnAt.contains(x, y))
                    continue;
                differFromOnce += frame.pixel(x, y) != once.pixel(x, y);
                differFromTwice += frame.pixel(x, y) != twice.pixel(x, y);
                onceVersusTwice += once.pixel(x, y) != twice.pixel(x, y);
            }
        QVERIFY(onceVersusTwice > 50);
        QCOMPARE(differFromTwice, 0);
        QVERIFY(differFromOnce > 50);

        // Exactly one paint follows, however long it takes to come.
        QTRY_COMPARE(paints.paints, 1);
        QTest::qWait(100);
        QCOMPARE(paints.paints, 1);
    }
}

void TestAboutPanel::geometry_data()
{
    QTest::addColumn<int>("imageDpi");
    QTest::newRow("frame at the screen's resolution") << 0;
    // Places follow the dialog; glyph sizes follow the image.
    QTest::newRow("frame at 72 dpi") << 72;
}

void TestAboutPanel::geometry()
{
    QFETCH(int, imageDpi);
    Kalvo3F dialog;
    const int dpi = dialog.logicalDpiY();
    const QByteArray forced = qgetenv("QT_FONT_DPI");
    if (!forced.isEmpty())
        QCOMPARE(dpi, forced.toInt());
    const Resolution *r = std::find_if(std::begin(resolutions), std::end(resolutions),
                                       [dpi](const Resolution &e) { return e.dpi == dpi; });
    QVERIFY2(r != std::end(resolutions), "run with QT_FONT_DPI set to 72, 96, 120 or 144");

    QImage frame = blackFrame(QSize(1201, 700));
    if (imageDpi) {
        frame.setDotsPerMeterX(qRound(imageDpi / 0.0254));
        frame.setDotsPerMeterY(qRound(imageDpi / 0.0254));
    }
    dialog.drawAbout(&frame);

    const qreal centre = 600;
    const int height = frame.height();
    struct Line
    {
        QString text;
        int points;
        int y;
        bool bottom;
    };
    const QList<Line> lines{
        {QStringLiteral("Kalvo Qt"), r->namePoints, r->top, false},
        {about::decoded(about::authorLine), r->linePoints, r->top + 2 * r->pitch, false},
        {about::decoded(about::languageLines[0].profession), r->linePoints, r->top + 4 * r->pitch, false},
        {about::decoded(about::languageLines[0].fieldOfWork), r->linePoints, r->top + 5 * r->pitch, false},
        {contactText, r->linePoints, height - r->top, true},
    };
    QRect all;
    for (const Line &line : lines) {
        const QRectF expected = expectedInk(line.text, panelFont(line.points), frame, centre, line.y, line.bottom);
        // Looked for a little around where it belongs; the lines never come
        // that close to each other.
        const QRect ink = litRect(frame, expected.toAlignedRect().adjusted(-3, -3, 3, 3));
        QVERIFY2(near(ink, expected), qPrintable(line.text + ": " + describe(ink, expected)));
        all |= ink;
    }
    // Nothing else is drawn.
    QCOMPARE(litRect(frame, frame.rect()), all);
}

// W / 2 truncates: a frame 401 wide is centred on x = 200, exactly as one 400
// wide, and one 402 wide one pixel further right.
void TestAboutPanel::oddWidthCentresOnTruncatedHalf()
{
    Kalvo3F dialog;
    QImage w400 = blackFrame(QSize(400, 300));
    QImage w401 = blackFrame(QSize(401, 300));
    QImage w402 = blackFrame(QSize(402, 300));
    dialog.drawAbout(&w400);
    dialog.drawAbout(&w401);
    dialog.drawAbout(&w402);
    QVERIFY(litRect(w400, w400.rect()).width() > 100);
    QCOMPARE(w401.copy(0, 0, 400, 300), w400);
    QCOMPARE(w402.copy(1, 0, 400, 300), w400);
    QVERIFY(w401.copy(1, 0, 400, 300) != w400);
}

void TestAboutPanel::translatedContactLine()
{
    Kalvo3F dialog;
    QImage plain = blackFrame(QSize(601, 600));
    dialog.drawAbout(&plain);

    ContactTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QImage translated = blackFrame(plain.size());
    dialog.drawAbout(&translated);
    QCoreApplication::removeTranslator(&translator);

    // Only the contact line is looked up, once per drawing.
    QCOMPARE(translator.lookups, QStringList{contactText});

    const QFont font = panelFont(dialog.logicalDpiY() / 8);
    const int bottom = plain.height() - dialog.logicalDpiY() / 5;
    const QRectF expected = expectedInk(QStringLiteral("I"), font, translated, 300, bottom, true);
    const QRect ink = litRect(translated, expected.toAlignedRect().adjusted(-3, -3, 3, 3));
    QVERIFY2(near(ink, expected), qPrintable(describe(ink, expected)));

    // The contact line's box holds the translation and nothing more; above
    // it, the two drawings are the same.
    const int boxTop = bottom - qCeil(QFontMetricsF(font, &translated).height());
    const QRect box(0, boxTop, plain.width(), bottom - boxTop);
    QCOMPARE(litRect(translated, box), ink);
    QVERIFY(litRect(plain, box).width() > 5 * ink.width());
    QCOMPARE(translated.copy(0, 0, plain.width(), boxTop), plain.copy(0, 0, plain.width(), boxTop));
}

QTEST_MAIN(TestAboutPanel)
#include "tst_about_panel.moc"
