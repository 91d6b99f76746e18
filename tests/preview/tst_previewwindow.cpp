// The preview window on a real X server, in a host window of another client:
// where it goes and at what size, what it leaves alone, and which native
// events end it.
#include "other_client.h"
#include "platform/x11/screensaver_flag.h"
#include "saver/kalvo2f.h"

#include <QApplication>
#include <QTimer>
#include <QX11Info>
#include <QtTest>

#include <cstdlib>
#include <cstring>

using namespace kalvotest;

namespace {

// The preview with its native-event handler in reach, as the toolkit calls it.
class OpenPreview : public Kalvo2F
{
public:
    using Kalvo2F::Kalvo2F;
    using Kalvo2F::nativeEvent;
};

template<typename T>
QByteArray bytesOf(const T &event)
{
    QByteArray bytes(sizeof(xcb_generic_event_t), '\0');
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

void syncToolkit()
{
    xcb_connection_t *connection = QX11Info::connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    QTest::qWait(100);
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillsHost_data();
    void fillsHost();
    void leavesPointerAndScreensaverFlag();
    void nativeEvent_data();
    void nativeEvent();

private:
    // A native event of the given kind, addressed as the server would to
    // `window`; null for "null".
    QByteArray event(const QString &kind, xcb_window_t window);

    OtherClient host;
};

void TestPreviewWindow::initTestCase()
{
    QVERIFY(QX11Info::isPlatformX11());
    QVERIFY(host.isConnected());
}

void TestPreviewWindow::fillsHost_data()
{
    QTest::addColumn<QRect>("hostGeometry");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("logoSize");
    // Against the 1920 x 1080 screen the logo scales by the smaller of the
    // two ratios.
    QTest::newRow("152 x 112") << QRect(300, 200, 152, 112) << 0 << 15;
    QTest::newRow("400 x 300 with a border") << QRect(800, 500, 400, 300) << 7 << 41;
}

void TestPreviewWindow::fillsHost()
{
    QFETCH(QRect, hostGeometry);
    QFETCH(int, border);
    QFETCH(int, logoSize);
    const xcb_window_t hostWindow = host.createWindow(hostGeometry, border);
    int handle = int(hostWindow);

    OpenPreview preview(&handle);
    QVERIFY(!preview.isVisible());
    const auto window = static_cast<xcb_window_t>(preview.winId());
    syncToolkit();
    xcb_window_t parent = 0;
    QRect placed;
    QVERIFY(host.placement(window, parent, placed));
    QCOMPARE(parent, hostWindow);
    QCOMPARE(preview.geometry(), QRect(QPoint(0, 0), hostGeometry.size()));

    // The toolkit hands a hidden window's geometry to the server when it
    // shows it.
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    syncToolkit();
    QVERIFY(host.placement(window, parent, placed));
    QCOMPARE(parent, hostWindow);
    QCOMPARE(placed, QRect(QPoint(0, 0), hostGeometry.size()));
    // The frame and the logo were fitted before the first frame was shown;
    // the logo has moved on since, by as many steps as have run.
    QCOMPARE(preview.frameImage()->size(), hostGeometry.size());
    QCOMPARE(preview.logoRect().size(), QSize(logoSize, logoSize));
    host.destroyWindow(hostWindow);
}

void TestPreviewWindow::leavesPointerAndScreensaverFlag()
{
    const int sets = platform::x11::screensaverSets();
    const int clears = platform::x11::screensaverClears();
    const xcb_window_t hostWindow = host.createWindow(QRect(300, 200, 152, 112));
    {
        int handle = int(hostWindow);
        OpenPreview preview(&handle);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.cursor().shape(), Qt::ArrowCursor);
    }
    QCOMPARE(platform::x11::screensaverSets(), sets);
    QCOMPARE(platform::x11::screensaverClears(), clears);
    host.destroyWindow(hostWindow);
}

QByteArray TestPreviewWindow::event(const QString &kind, xcb_window_t window)
{
    if (kind == QLatin1String("null"))
        return QByteArray();
    if (kind == QLatin1String("DestroyNotify")) {
        xcb_destroy_notify_event_t e{};
        e.response_type = XCB_DESTROY_NOTIFY;
        e.event = window;
        e.window = window;
        return bytesOf(e);
    }
    if (kind.startsWith(QLatin1String("WM_"))) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE | 0x80;
        e.format = 32;
        e.window = window;
        e.type = host.atom("WM_PROTOCOLS");
        e.data.data32[0] = host.atom(kind.toLatin1().constData());
        return bytesOf(e);
    }
    xcb_key_press_event_t e{};
    e.response_type = XCB_KEY_PRESS;
    e.detail = 38;
    e.event = window;
    e.root = window;
    e.child = window;
    return bytesOf(e);
}

void TestPreviewWindow::nativeEvent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("ends");
    // No message at all, and one of each meaning the platform layer gives
    // (its own test classifies every event shape).
    QTest::newRow("null message") << "null" << false;
    QTest::newRow("DestroyNotify of its window") << "DestroyNotify" << true;
    QTest::newRow("WM_DELETE_WINDOW") << "WM_DELETE_WINDOW" << true;
    QTest::newRow("KeyPress") << "KeyPress" << false;
}

// Called from inside the event loop, as the toolkit calls it: an event that
// ends the preview is consumed and ends the loop with 0; any other is left to
// the toolkit and the loop runs on until the test stops it with 7.
void TestPreviewWindow::nativeEvent()
{
    QFETCH(QString, kind);
    QFETCH(bool, ends);
    const xcb_window_t hostWindow = host.createWindow(QRect(300, 200, 152, 112));
    int handle = int(hostWindow);
    OpenPreview preview(&handle);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QByteArray message = event(kind, static_cast<xcb_window_t>(preview.winId()));

    bool consumed = !ends;
    long result = 12345;
    // The fallback is armed once the event is in, so that on a loaded
    // machine it cannot fall due in the same pass and overwrite a quit.
    QTimer stop;
    stop.setSingleShot(true);
    connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    QTimer::singleShot(0, &preview, [&] {
        consumed = preview.nativeEvent("xcb_generic_event_t", message.isNull() ? nullptr : message.data(), &result);
        stop.start(500);
    });
    const int code = QApplication::exec();

    QCOMPARE(consumed, ends);
    QCOMPARE(code, ends ? 0 : 7);
    QCOMPARE(preview.isVisible(), !ends);
    QCOMPARE(result, 12345L);
    host.destroyWindow(hostWindow);
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
