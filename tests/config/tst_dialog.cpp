// The configuration dialog: what it holds and where, its slots as the
// meta-object lists them, the delay slider and the preview's speed, every
// way out of it, and how the preview follows the dialog's size.
#include "config/kalvo3f.h"
#include "saver/qtlumo.h"
#include "test_files.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include <functional>

using namespace configtest;

namespace {

// Returns the first QtLumo found anywhere below the dialog; layout() checks that it sits inside
// the preview group box.
QtLumo *previewOf(Kalvo3F &dialog)
{
    return dialog.findChild<QtLumo *>();
}

QSlider *sliderOf(Kalvo3F &dialog)
{
    return dialog.findChild<QSlider *>();
}

QPushButton *standardButton(Kalvo3F &dialog, QDialogButtonBox::StandardButton which)
{
    // Relies on the dialog holding a QDialogButtonBox, which layout() checks sits in the bottom
    // row of the grid.
    return dialog.findChild<QDialogButtonBox *>()->button(which);
}

// The flag buttons, in grid order.
QList<QPushButton *> flagButtons(Kalvo3F &dialog)
{
    QList<QPushButton *> flags;
    // Only direct children are taken, so OK and Cancel, which belong to the button box, are left
    // out and only the seven flags remain.
    for (QPushButton *button : dialog.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        flags << button;
    return flags;
}

QRect cellOf(QGridLayout *grid, QWidget *widget)
{
    // The result maps column to x, row to y and the spans to width and height, so a flag at row 0,
    // column 3 gives QRect(3, 0, 1, 1).
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    const int index = grid->indexOf(widget);
    // A widget outside this grid gives a null QRect, which differs from every real cell, so the
    // comparison fails instead of reading garbage.
    if (index < 0)
        return QRect();
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return QRect(column, row, columnSpan, rowSpan);
}

QImage iconImage(const QIcon &icon, const QSize &size)
{
    // Both sides of an icon comparison pass through here, so a difference in pixel format alone
    // cannot make equal pictures compare unequal.
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Runs the event loop with `action` delivered from inside it and returns the
// loop's exit code: 0 when the dialog's closing ended it, 7 when nothing did.
int exitCodeAfter(const std::function<void()> &action)
{
    // Armed once the action is in and gone with this call, so that it can
    // neither overtake the action's own end of the loop nor end a later one.
    QTimer nothingHappened;
    nothingHappened.setSingleShot(true);
    QObject::connect(&nothingHappened, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // The zero-delay timer fires only once exec() is running, so whatever the action does to end
    // the loop reaches a loop that exists.
    QTimer::singleShot(0, [&] {
        action();
        nothingHappened.start(3000);
    });
    return QApplication::exec();
}

int framesWithin(QtLumo *preview, int milliseconds)
{
    // The string-based signal spy can record the QImage * argument only because initTestCase()
    // registers that type.
    QSignalSpy frames(preview, SIGNAL(drawEvent(QImage*)));
    // qWait keeps processing events, so the preview's own timer can fire and emit frames during
    // the wait.
    QTest::qWait(milliseconds);
    return frames.count();
}

} // namespace

class TestDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void metaObject();
    void keysMoveSlider_data();
    void keysMoveSlider();
    void dragChangesSpeedWhileDragging();
    void storedValueOutsideRange_data();
    void storedValueOutsideRange();
    void waysOut_data();
    void waysOut();
    void previewFollowsDialogSize();
};

void TestDialog::initTestCase()
{
    // Registered once for the whole run; every QSignalSpy on drawEvent needs it.
    qRegisterMetaType<QImage *>();
}

void TestDialog::init()
{
    // Each test starts without a Kalvo.ini, so the dialog falls back to its default delay of 20.
    removeIni();
}

void TestDialog::cleanup()
{
    // Also removed afterwards, so a file written by OK or by writeIni never carries over to the
    // next test.
    removeIni();
}

void TestDialog::layout()
{
    Kalvo3F dialog;
    QVERIFY(dialog.isWindow());
    QVERIFY(!dialog.parentWidget());
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    // No window flags of its own: exactly those of any dialog.
    QCOMPARE(dialog.windowFlags(), QDialog().windowFlags());
    QVERIFY(dialog.windowTitle().isEmpty());

    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    QVERIFY(grid);
    // Four rows for flags, preview box, delay box and buttons; seven columns, one per flag, which
    // the three lower rows span.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 7);

    const QList<QPushButton *> flags = flagButtons(dialog);
    QCOMPARE(flags.size(), 7);
    for (int n = 0; n < 7; ++n) {
        QPushButton *flag = flags[n];
        // Flag n sits in row 0, column n, one cell wide and high.
        QCOMPARE(cellOf(grid, flag), QRect(n, 0, 1, 1));
        QVERIFY(flag->text().isEmpty());
        QCOMPARE(flag->cursor().shape(), Qt::PointingHandCursor);
        // Flag n is compared with the resource image numbered n + 1, so flag1.png to flag7.png,
        // rendered at the image's own size.
        const QImage stored = QImage(QStringLiteral(":/Images/flag%1.png").arg(n + 1)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!stored.isNull());
        QCOMPARE(iconImage(flag->icon(), stored.size()), stored);
    }

    const QList<QGroupBox *> boxes = dialog.findChildren<QGroupBox *>();
    QCOMPARE(boxes.size(), 2);
    // The order of findChildren is not relied on; the box that parents the preview is taken as the
    // preview box and the other one as the delay box.
    QGroupBox *previewBox = previewOf(dialog)->parentWidget() == boxes[0] ? boxes[0] : boxes[1];
    QGroupBox *delayBox = previewBox == boxes[0] ? boxes[1] : boxes[0];
    QCOMPARE(previewOf(dialog)->parentWidget(), previewBox);
    QCOMPARE(cellOf(grid, previewBox), QRect(0, 1, 7, 1));
    QVERIFY(previewBox->title().isEmpty());
    QCOMPARE(previewBox->sizePolicy(), QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    QCOMPARE(cellOf(qobject_cast<QGridLayout *>(previewBox->layout()), previewOf(dialog)), QRect(0, 0, 1, 1));

    QCOMPARE(cellOf(grid, delayBox), QRect(0, 2, 7, 1));
    QVERIFY(delayBox->title().isEmpty());
    auto *delayGrid = qobject_cast<QGridLayout *>(delayBox->layout());
    QVERIFY(delayGrid);
    auto *label = delayBox->findChild<QLabel *>();
    QCOMPARE(label->text(), QStringLiteral("Delay:"));
    QCOMPARE(cellOf(delayGrid, label), QRect(0, 0, 1, 1));
    QSlider *slider = sliderOf(dialog);
    QCOMPARE(slider->parentWidget(), delayBox);
    QCOMPARE(cellOf(delayGrid, slider), QRect(1, 0, 1, 1));
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    // The range 1 to 100 and the page step of 10 are what keysMoveSlider's clamped rows depend on.
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 100);
    QCOMPARE(slider->pageStep(), 10);
    QCOMPARE(slider->tickInterval(), 10);
    QCOMPARE(slider->tickPosition(), QSlider::TicksBothSides);

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(cellOf(grid, buttons), QRect(0, 3, 7, 1));
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QSize iconSize(16, 16);
    // The icons are compared as rendered 16 by 16 images against the current style's standard
    // icons, not as QIcon objects.
    QCOMPARE(iconImage(standardButton(dialog, QDialogButtonBox::Cancel)->icon(), iconSize),
             iconImage(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton), iconSize));
    QCOMPARE(iconImage(standardButton(dialog, QDialogButtonBox::Ok)->icon(), iconSize),
             iconImage(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton), iconSize));
}

void TestDialog::metaObject()
{
    Kalvo3F dialog;
    const QMetaObject *meta = dialog.metaObject();
    QCOMPARE(meta->className(), "Kalvo3F");
    QCOMPARE(meta->superClass(), &QDialog::staticMetaObject);

    // Listed in the order the meta-object holds them, since each one is checked at methodOffset()
    // + i.
    const QList<QByteArray> expected{"slotButton1()", "slotButton2()", "slotButton3()", "slotButton4()",
                                  "slotButton5()", "slotButton6()", "slotButton7()", "slotCancel()",
                                  "slotLumo(QImage*)", "slotOk()", "slotSlider(int)"};
    // The class adds exactly these eleven methods of its own: no signals and no other invokable
    // methods.
    QCOMPARE(meta->methodCount() - meta->methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta->method(meta->methodOffset() + i);
        QCOMPARE(method.methodSignature(), expected[i]);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        QCOMPARE(method.returnType(), int(QMetaType::Void));
        QCOMPARE(meta->indexOfSlot(expected[i]), meta->methodOffset() + i);
    }
    // Index 8 is slotLumo(QImage*), whose parameter has no name; index 10 is slotSlider(int),
    // whose parameter is named _iPosition.
    QCOMPARE(meta->method(meta->methodOffset() + 8).parameterNames(), QList<QByteArray>{""});
    QCOMPARE(meta->method(meta->methodOffset() + 10).parameterNames(), QList<QByteArray>{"_iPosition"});
    QCOMPARE(meta->propertyCount(), meta->propertyOffset());
    QCOMPARE(meta->enumeratorCount(), meta->enumeratorOffset());
    QCOMPARE(meta->classInfoCount(), meta->classInfoOffset());
    QCOMPARE(meta->constructorCount(), 0);

    QCOMPARE(dialog.qt_metacast("Kalvo3F"), static_cast<void *>(&dialog));
    // A null class name gives a null pointer rather than a match.
    QCOMPARE(dialog.qt_metacast(nullptr), nullptr);
    QCOMPARE(dialog.qt_metacast("QDialog"), static_cast<void *>(static_cast<QDialog *>(&dialog)));
    // QtLumo is not a base of the dialog, so the cast finds nothing.
    QCOMPARE(dialog.qt_metacast("QtLumo"), nullptr);

    // Reached by index with the normalised signature, as a connection does.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotSlider", Q_ARG(int, 42)));
    // slotSlider passes its argument on as the preview's interval, here 42.
    QCOMPARE(previewOf(dialog)->interval(), 42);
}

void TestDialog::keysMoveSlider_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    // Page keys move by the page step of 10 (20 to 30 or 10), arrows by 1, and on a horizontal
    // slider Up acts like Right.
    QTest::newRow("Page Up") << 20 << int(Qt::Key_PageUp) << 30;
    QTest::newRow("Page Down") << 20 << int(Qt::Key_PageDown) << 10;
    QTest::newRow("Right") << 20 << int(Qt::Key_Right) << 21;
    QTest::newRow("Left") << 20 << int(Qt::Key_Left) << 19;
    QTest::newRow("Up") << 20 << int(Qt::Key_Up) << 21;
    QTest::newRow("Down") << 20 << int(Qt::Key_Down) << 19;
    // 95 + 10 = 105 is clamped to 100, and 5 - 10 = -5 is clamped to 1.
    QTest::newRow("Page Up near the top") << 95 << int(Qt::Key_PageUp) << 100;
    QTest::newRow("Page Down near the bottom") << 5 << int(Qt::Key_PageDown) << 1;
    QTest::newRow("Right at the top") << 100 << int(Qt::Key_Right) << 100;
    QTest::newRow("Left at the bottom") << 1 << int(Qt::Key_Left) << 1;
    QTest::newRow("Home") << 50 << int(Qt::Key_Home) << 1;
    QTest::newRow("End") << 50 << int(Qt::Key_End) << 100;
}

void TestDialog::keysMoveSlider()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, value);
    Kalvo3F dialog;
    QSlider *slider = sliderOf(dialog);
    // setValue emits valueChanged, and through the dialog's slot the preview already follows
    // before any key is pressed.
    slider->setValue(start);
    QCOMPARE(previewOf(dialog)->interval(), start);

    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->value(), value);
    QCOMPARE(previewOf(dialog)->interval(), value);
}

void TestDialog::dragChangesSpeedWhileDragging()
{
    Kalvo3F dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSlider *slider = sliderOf(dialog);
    // 20 is the delay used when no Kalvo.ini exists.
    QCOMPARE(slider->value(), 20);

    // QSlider fills its style option in a protected method, so the same fields are set here to
    // make the style report where the handle actually is.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.subControls = QStyle::SC_SliderHandle;
    const QRect handleRect =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);

    // A press on the handle's centre starts a drag, which isSliderDown() confirms.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handleRect.center());
    QVERIFY(slider->isSliderDown());
    int previous = previewOf(dialog)->interval();
    for (int step = 1; step <= 3; ++step) {
        // QTest::mouseMove would only move the cursor; a drag is move events
        // with the button held.
        QMouseEvent move(QEvent::MouseMove, handleRect.center() + QPoint(40 * step, 0), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
        // Still held down, and the preview already runs at the new value.
        QVERIFY(slider->isSliderDown());
        QVERIFY2(slider->value() > previous, qPrintable(QString::number(slider->value())));
        // The slider reports every position during a drag, so the interval matches the value while
        // the button is still held.
        QCOMPARE(previewOf(dialog)->interval(), slider->value());
        previous = slider->value();
    }
    // Released where the last move left the cursor, 3 × 40 = 120 pixels right of the start.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handleRect.center() + QPoint(120, 0));
    QCOMPARE(previewOf(dialog)->interval(), slider->value());
}

void TestDialog::storedValueOutsideRange_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("moved");
    // 250 shows as 100 and Left makes it 99; 0 and -5 show as 1 and Right makes it 2.
    QTest::newRow("250") << 250 << 100 << int(Qt::Key_Left) << 99;
    QTest::newRow("0") << 0 << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("-5") << -5 << 1 << int(Qt::Key_Right) << 2;
}

// The slider shows the nearer end of its range while the preview keeps the
// stored value, until the slider's first change replaces it.
void TestDialog::storedValueOutsideRange()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, key);
    QFETCH(int, moved);
    // Written before the dialog exists, because the stored delay is read when the dialog is built.
    QVERIFY(writeIni("[General]\nDelay=" + QByteArray::number(stored) + "\n"));
    // The expected warning must be registered before construction, when the preview's timer is
    // started; QtTest fails the row if the warning never comes.
    if (stored < 0)
        QTest::ignoreMessage(QtWarningMsg, "QObject::startTimer: Timers cannot have negative intervals");
    Kalvo3F dialog;
    QtLumo *preview = previewOf(dialog);
    QSlider *slider = sliderOf(dialog);
    QCOMPARE(slider->value(), shown);
    QCOMPARE(preview->interval(), stored);
    if (stored < 0)
        QCOMPARE(framesWithin(preview, 150), 0);

    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->value(), moved);
    QCOMPARE(preview->interval(), moved);
    // After the move the timer runs with a valid interval and frames appear.
    QVERIFY(framesWithin(preview, 150) > 0);

    // From 250, Left gives 99 and Right then gives 100, so the preview now follows the slider in
    // both directions.
    if (stored == 250) {
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(preview->interval(), 100);
    }
}

void TestDialog::waysOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("writes");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("Enter") << "Enter" << true;
    QTest::newRow("Cancel") << "Cancel" << false;
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("close") << "close" << false;
}

void TestDialog::waysOut()
{
    QFETCH(QString, way);
    QFETCH(bool, writes);
    // Stored and not moved, so OK writes it back as it was.
    QVERIFY(writeIni("[General]\nDelay=250\n"));
    // The extra comment line would be lost if the file were rewritten, so finding the file
    // unchanged shows these ways out write nothing.
    if (!writes)
        QVERIFY(writeIni("[General]\nDelay=250\n; stays as written\n"));
    const QByteArray before = readIni();

    Kalvo3F dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int code = exitCodeAfter([&] {
        if (way == "OK")
            standardButton(dialog, QDialogButtonBox::Ok)->click();
        else if (way == "Cancel")
            standardButton(dialog, QDialogButtonBox::Cancel)->click();
        else if (way == "Enter")
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (way == "Escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
    });
    // 0 means the dialog's closing ended the loop, not the three-second timer.
    QCOMPARE(code, 0);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(writes ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(readIni(), writes ? QByteArray("[General]\nDelay=250\n") : before);
}

void TestDialog::previewFollowsDialogSize()
{
    Kalvo3F dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtLumo *preview = previewOf(dialog);
    const QSize start = preview->size();
    QVERIFY(start.width() >= preview->minimumSizeHint().width());
    QVERIFY(start.height() >= preview->minimumSizeHint().height());

    dialog.resize(dialog.size() + QSize(200, 150));
    // QTRY_COMPARE polls, because the layout applies the new size through events; the preview
    // takes the whole 200 by 150 increase.
    QTRY_COMPARE(preview->size(), start + QSize(200, 150));
    // The frame image is kept at the preview's own size.
    QCOMPARE(preview->frameImage()->size(), preview->size());

    // Never below the layout's minimum, which holds the preview's own.
    dialog.resize(10, 10);
    // The layout refuses 10 by 10 and enlarges the dialog to its minimum size; the check waits
    // until that resize has come through.
    QTRY_VERIFY(dialog.width() > 10);
    QVERIFY(preview->width() >= preview->minimumSizeHint().width());
    QVERIFY(preview->height() >= preview->minimumSizeHint().height());
    QCOMPARE(preview->frameImage()->size(), preview->size());
}

// QTEST_MAIN creates the QApplication that the widgets and exitCodeAfter's exec() need.
QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
