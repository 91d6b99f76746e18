// The X11 side of the preview's platform layer, against a real X server: the
// meaning of the event shapes the toolkit hands to a window, the host's client
// area, the move into the host, and the errors that may and may not show once
// a host has taken our window down with it.
#include "other_client.h"
#include "platform/platform.h"
#include "saver/qtlumo.h"

#include <QX11Info>
#include <QtTest>

#include <cstdlib>
#include <cstring>

using namespace kalvotest;

Q_DECLARE_METATYPE(platform::NativeMessage)

namespace {

const xcb_window_t ownWindow = 0x400006;
const xcb_window_t childWindow = 0x400009;

// Events as the toolkit passes them on: 32 bytes of event and the sequence
// number it keeps after them.
template<typename T>
QByteArray bytesOf(const T &event)
{
    static_assert(sizeof(T) <= sizeof(xcb_generic_event_t), "an X event");
    QByteArray bytes(sizeof(xcb_generic_event_t), '\0');
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

QByteArray destroyNotify(xcb_window_t eventWindow, xcb_window_t window, bool sent)
{
    xcb_destroy_notify_event_t e{};
    e.response_type = XCB_DESTROY_NOTIFY | (sent ? 0x80 : 0);
    e.event = eventWindow;
    e.window = window;
    return bytesOf(e);
}

QByteArray clientMessage(xcb_atom_t type, uint8_t format, uint32_t first)
{
    xcb_client_message_event_t e{};
    // Client messages always come from a client, never from the server.
    e.response_type = XCB_CLIENT_MESSAGE | 0x80;
    e.format = format;
    e.window = ownWindow;
    e.type = type;
    e.data.data32[0] = first;
    e.data.data32[1] = XCB_CURRENT_TIME;
    return bytesOf(e);
}

QByteArray eventOfType(uint8_t type)
{
    // The window fields sit at different places in each; an event of this
    // kind about our window in every one of them.
    xcb_generic_event_t e{};
    e.response_type = type;
    QByteArray bytes = bytesOf(e);
    for (int offset = 4; offset + 4 <= 32; offset += 4)
        std::memcpy(bytes.data() + offset, &ownWindow, 4);
    return bytes;
}

QByteArray windowError()
{
    xcb_generic_error_t e{};
    e.response_type = 0;
    e.error_code = XCB_WINDOW;
    e.resource_id = ownWindow;
    e.major_code = XCB_UNMAP_WINDOW;
    return bytesOf(e);
}

// Waits until the server has answered everything the toolkit sent, and the
// toolkit has handled what came back.
void syncToolkit()
{
    xcb_connection_t *connection = QX11Info::connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    QTest::qWait(150);
}

} // namespace

class TestX11Backend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classification_data();
    void classification();
    void hostClientRect_data();
    void hostClientRect();
    void childOfHostAtOrigin();
    void destroyedHostLeavesNoErrorsShown();
    void otherErrorsStillShown();

private:
    OtherClient host;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    xcb_atom_t takeFocus = XCB_ATOM_NONE;
    xcb_atom_t ping = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
};

void TestX11Backend::initTestCase()
{
    QVERIFY(QX11Info::isPlatformX11());
    QVERIFY(host.isConnected());
    protocols = host.atom("WM_PROTOCOLS");
    deleteWindow = host.atom("WM_DELETE_WINDOW");
    takeFocus = host.atom("WM_TAKE_FOCUS");
    ping = host.atom("_NET_WM_PING");
    wmState = host.atom("_NET_WM_STATE");
}

void TestX11Backend::classification_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<platform::NativeMessage>("meaning");
    const auto destroy = platform::NativeMessage::Destroy;
    const auto command = platform::NativeMessage::SystemCommand;
    const auto other = platform::NativeMessage::Other;

    QTest::newRow("DestroyNotify of the window") << destroyNotify(ownWindow, ownWindow, false) << destroy;
    QTest::newRow("DestroyNotify sent by a client") << destroyNotify(ownWindow, ownWindow, true) << destroy;
    QTest::newRow("DestroyNotify of a child, told to its parent") << destroyNotify(ownWindow, childWindow, false)
                                                                  << other;
    QTest::newRow("WM_DELETE_WINDOW") << clientMessage(protocols, 32, deleteWindow) << command;
    QTest::newRow("WM_TAKE_FOCUS") << clientMessage(protocols, 32, takeFocus) << other;
    QTest::newRow("_NET_WM_PING") << clientMessage(protocols, 32, ping) << other;
    QTest::newRow("_NET_WM_STATE") << clientMessage(wmState, 32, 1) << other;
    QTest::newRow("WM_DELETE_WINDOW in another message") << clientMessage(wmState, 32, deleteWindow) << other;
    QTest::newRow("WM_PROTOCOLS of 8-bit data") << clientMessage(protocols, 8, deleteWindow) << other;
    QTest::newRow("Expose") << eventOfType(XCB_EXPOSE) << other;
    QTest::newRow("KeyPress") << eventOfType(XCB_KEY_PRESS) << other;
    QTest::newRow("ButtonPress") << eventOfType(XCB_BUTTON_PRESS) << other;
    QTest::newRow("MotionNotify") << eventOfType(XCB_MOTION_NOTIFY) << other;
    QTest::newRow("ConfigureNotify") << eventOfType(XCB_CONFIGURE_NOTIFY) << other;
    QTest::newRow("UnmapNotify") << eventOfType(XCB_UNMAP_NOTIFY) << other;
    QTest::newRow("ReparentNotify") << eventOfType(XCB_REPARENT_NOTIFY) << other;
    QTest::newRow("error about the window") << windowError() << other;
}

void TestX11Backend::classification()
{
    QFETCH(QByteArray, event);
    QFETCH(platform::NativeMessage, meaning);
    QCOMPARE(platform::classifyNativeMessage(event.constData()), meaning);
}

void TestX11Backend::hostClientRect_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QSize>("size");
    QTest::newRow("window 152 x 112") << "mapped" << true << QSize(152, 112);
    QTest::newRow("window 400 x 300 with a border") << "bordered" << true << QSize(400, 300);
    QTest::newRow("unmapped window") << "unmapped" << true << QSize(30, 20);
    QTest::newRow("0") << "zero" << false << QSize(0, 0);
    QTest::newRow("destroyed window") << "destroyed" << false << QSize(0, 0);
    QTest::newRow("pixmap") << "pixmap" << false << QSize(0, 0);
    QTest::newRow("negative number") << "negative" << false << QSize(0, 0);
    QTest::newRow("root window") << "root" << false << QSize(0, 0);
    // Windows that cannot hold the preview: moving it in would fail.
    QTest::newRow("input-only window") << "input-only" << false << QSize(0, 0);
    QTest::newRow("window on another screen") << "other screen" << false << QSize(0, 0);
}

void TestX11Backend::hostClientRect()
{
    QFETCH(QString, host);
    QFETCH(bool, found);
    QFETCH(QSize, size);
    platform::WindowHandle handle = 0;
    if (host == QLatin1String("mapped"))
        handle = this->host.createWindow(QRect(300, 200, 152, 112));
    else if (host == QLatin1String("bordered"))
        handle = this->host.createWindow(QRect(90, 80, 400, 300), 7);
    else if (host == QLatin1String("unmapped"))
        handle = this->host.createWindow(QRect(10, 10, 30, 20), 0, false);
    else if (host == QLatin1String("destroyed")) {
        handle = this->host.createWindow(QRect(10, 10, 30, 20));
        this->host.destroyWindow(xcb_window_t(handle));
    } else if (host == QLatin1String("pixmap"))
        handle = this->host.createPixmap();
    else if (host == QLatin1String("root"))
        handle = QX11Info::appRootWindow();
    else if (host == QLatin1String("input-only"))
        handle = this->host.createInputOnlyWindow(QRect(300, 200, 152, 112));
    else if (host == QLatin1String("other screen")) {
        handle = this->host.createWindowOnScreen(1, QRect(300, 200, 152, 112));
        QVERIFY2(handle != 0, "the X server has no second screen");
    } else if (host == QLatin1String("negative"))
        handle = platform::windowHandleFromInt(-int(this->host.createWindow(QRect(10, 10, 30, 20))));

    LoggedMessages log;
    platform::ClientRect rect{5, 6, 7, 8};
    QCOMPARE(platform::hostClientRect(handle, rect), found);
    QCOMPARE(rect.left, 0);
    QCOMPARE(rect.top, 0);
    QCOMPARE(rect.right, size.width());
    QCOMPARE(rect.bottom, size.height());
    // A window that is not there is an answer here, not an error to report.
    syncToolkit();
    QCOMPARE(log.all(), QStringList());
}

void TestX11Backend::childOfHostAtOrigin()
{
    const xcb_window_t hostWindow = host.createWindow(QRect(300, 200, 200, 150));
    QWidget widget;
    widget.setGeometry(50, 60, 80, 40);
    const auto child = static_cast<xcb_window_t>(widget.winId());

    platform::setParentWindow(widget.winId(), hostWindow);
    syncToolkit();
    xcb_window_t parent = 0;
    QRect geometry;
    QVERIFY(host.placement(child, parent, geometry));
    QCOMPARE(parent, hostWindow);
    QCOMPARE(geometry, QRect(0, 0, 80, 40));
}

// The host takes our window down while it still paints every tick; then it is
// hidden and deleted, each a request on a window that is gone.
void TestX11Backend::destroyedHostLeavesNoErrorsShown()
{
    LoggedMessages log;
    const xcb_window_t hostWindow = host.createWindow(QRect(300, 200, 200, 150));
    auto *lumo = new QtLumo;
    platform::setParentWindow(lumo->winId(), hostWindow);
    lumo->move(0, 0);
    lumo->resize(200, 150);
    lumo->show();
    QTest::qWait(300);

    host.destroyWindow(hostWindow);
    QTest::qWait(300);
    lumo->hide();
    delete lumo;
    syncToolkit();
    QCOMPARE(log.all(), QStringList());
}

// Only the errors about a hosted window the server has destroyed are dropped.
void TestX11Backend::otherErrorsStillShown()
{
    LoggedMessages log;
    const xcb_window_t gone = host.createWindow(QRect(10, 10, 30, 20));
    host.destroyWindow(gone);
    xcb_map_window(QX11Info::connection(), gone);
    syncToolkit();
    const QStringList messages = log.all();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QLatin1String("BadWindow")), qPrintable(messages[0]));
}

QTEST_MAIN(TestX11Backend)
#include "tst_x11_backend.moc"
