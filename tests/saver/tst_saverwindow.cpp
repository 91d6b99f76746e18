// The saver window: what ends the saver and what does not, the move count it
// shares with every other saver window, and the screensaver announcement.
#include "app/saver_windows.h"
#include "platform/x11/screensaver_flag.h"
#include "saver/kalvo1f.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

void sendMove(QWidget &w)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
}

// Runs the application's event loop with `input` delivered from inside it and
// returns the loop's exit code: 0 when the saver quit it, 7 when nothing did.
int exitCodeAfter(const std::function<void()> &input)
{
    // Ends with this call: when the input has quit the loop, no exit of a
    // timer still pending may reach the loop of the next test row, which a
    // loaded machine starts late enough for it to fall due there first.
    QTimer nothingHappened;
    nothingHappened.setSingleShot(true);
    QObject::connect(&nothingHappened, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    QTimer::singleShot(0, [&] {
        input();
        nothingHappened.start(300);
    });
    return QApplication::exec();
}

} // namespace

class TestSaverWindow : public QObject
{
    Q_OBJECT

private slots:
    void ending_data();
    void ending();
    void moveCountIsSharedAndWraps();
    void announcesWhileItExists();
    void windowsPerScreenInOrder();
};

void TestSaverWindow::ending_data()
{
    QTest::addColumn<int>("event");
    // The key of a key event; one that types nothing comes without text.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");
    QTest::newRow("key press") << int(QEvent::KeyPress) << int(Qt::Key_A) << true;
    QTest::newRow("Shift pressed alone") << int(QEvent::KeyPress) << int(Qt::Key_Shift) << true;
    QTest::newRow("Control pressed alone") << int(QEvent::KeyPress) << int(Qt::Key_Control) << true;
    QTest::newRow("button press") << int(QEvent::MouseButtonPress) << 0 << true;
    QTest::newRow("double-click") << int(QEvent::MouseButtonDblClick) << 0 << true;
    QTest::newRow("key release") << int(QEvent::KeyRelease) << int(Qt::Key_A) << false;
    QTest::newRow("button release") << int(QEvent::MouseButtonRelease) << 0 << false;
    QTest::newRow("wheel") << int(QEvent::Wheel) << 0 << false;
}

void TestSaverWindow::ending()
{
    QFETCH(int, event);
    QFETCH(int, key);
    QFETCH(bool, ends);

    Kalvo1F w;
    w.setGeometry(0, 0, 320, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.cursor().shape(), Qt::BlankCursor);

    const int code = exitCodeAfter([&w, event, key] {
        const auto type = QEvent::Type(event);
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
            QKeyEvent keyEvent(type, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&w, &keyEvent);
        } else if (type == QEvent::Wheel) {
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&w, &wheel);
        } else {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent mouse(type, QPointF(5, 5), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &mouse);
        }
    });
    QCOMPARE(code, ends ? 0 : 7);
    QCOMPARE(w.isVisible(), !ends);
}

// The count lives as long as the process; this is the only test that moves
// the mouse over a saver window, so it starts from zero.
void TestSaverWindow::moveCountIsSharedAndWraps()
{
    Kalvo1F a;
    Kalvo1F b;
    Kalvo1F c;
    Kalvo1F *windows[] = {&a, &b, &c};
    for (Kalvo1F *w : windows) {
        w->setGeometry(0, 0, 100, 100);
        w->show();
    }

    // Eleven moves spread over the windows change nothing.
    for (int i = 0; i < 11; ++i)
        sendMove(*windows[i % 3]);
    QVERIFY(a.isVisible() && b.isVisible() && c.isVisible());

    // The twelfth closes the window that receives it, and only that one.
    sendMove(b);
    QVERIFY(!b.isVisible());
    QVERIFY(a.isVisible() && c.isVisible());

    // Every later one closes too, up to the 256th event.
    sendMove(c);
    QVERIFY(!c.isVisible());
    for (int i = 13; i < 256; ++i)
        sendMove(a);
    QVERIFY(!a.isVisible());

    // The count has wrapped to 0: eleven more are harmless again.
    for (Kalvo1F *w : windows)
        w->show();
    for (int i = 0; i < 11; ++i)
        sendMove(*windows[i % 3]);
    QVERIFY(a.isVisible() && b.isVisible() && c.isVisible());
    sendMove(c);
    QVERIFY(!c.isVisible());
    QVERIFY(a.isVisible() && b.isVisible());
}

void TestSaverWindow::announcesWhileItExists()
{
    const int sets = platform::x11::screensaverSets();
    const int clears = platform::x11::screensaverClears();
    {
        Kalvo1F w;
        QCOMPARE(platform::x11::screensaverSets(), sets + 1);
        QCOMPARE(platform::x11::screensaverClears(), clears);
    }
    QCOMPARE(platform::x11::screensaverSets(), sets + 1);
    QCOMPARE(platform::x11::screensaverClears(), clears + 1);
}

void TestSaverWindow::windowsPerScreenInOrder()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QDesktopWidget *desktop = QApplication::desktop();
    const int n = desktop->screenCount();
    const int sets = platform::x11::screensaverSets();
    const int clears = platform::x11::screensaverClears();
    QList<int> clearsSeenAtDestruction;
    {
        SaverWindows windows;
        QCOMPARE(windows.count(), n);
        // All announced before any is placed or shown.
        QCOMPARE(platform::x11::screensaverSets(), sets + n);
        for (int i = 0; i < n; ++i) {
            QVERIFY(!windows.at(i).isVisible());
            QObject::connect(&windows.at(i), &QObject::destroyed, [&clearsSeenAtDestruction, i, clears] {
                clearsSeenAtDestruction.append(i);
                clearsSeenAtDestruction.append(platform::x11::screensaverClears() - clears);
            });
        }
        windows.showAll();
        for (int i = 0; i < n; ++i) {
            QVERIFY(windows.at(i).isVisible());
            QVERIFY(windows.at(i).isFullScreen());
            QCOMPARE(windows.at(i).geometry(), desktop->screenGeometry(i));
        }
    }
    QT_WARNING_POP
    // Destroyed from the last to the first, each withdrawing its announcement.
    QList<int> expected;
    for (int i = n - 1; i >= 0; --i)
        expected << i << n - i;
    QCOMPARE(clearsSeenAtDestruction, expected);
    QCOMPARE(platform::x11::screensaverClears(), clears + n);
}

QTEST_MAIN(TestSaverWindow)
#include "tst_saverwindow.moc"
