// A second X client in the test process: the host application that owns the
// windows the preview goes into, on a connection of its own, as it would be.
#pragma once

#include <QRect>
#include <QStringList>

#include <xcb/xcb.h>

namespace kalvotest {

class OtherClient
{
public:
    OtherClient();
    ~OtherClient();

    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    bool isConnected() const { return connection && !xcb_connection_has_error(connection); }
    xcb_connection_t *xcb() const { return connection; }

    // A window at `geometry` on the root window, mapped unless told not to.
    xcb_window_t createWindow(const QRect &geometry, int border = 0, bool map = true);
    // A mapped window that takes input and shows nothing.
    xcb_window_t createInputOnlyWindow(const QRect &geometry);
    // A mapped window on the root window of screen `number` (0 is the
    // connection's own); 0 when the server has no such screen.
    xcb_window_t createWindowOnScreen(int number, const QRect &geometry);
    xcb_pixmap_t createPixmap();
    void destroyWindow(xcb_window_t window);
    xcb_atom_t atom(const char *name);
    // The window's parent and its geometry within that parent; false when the
    // server knows no such window.
    bool placement(xcb_window_t window, xcb_window_t &parent, QRect &geometry);
    // Waits until the server has handled every request sent so far.
    void sync();

private:
    xcb_window_t create(xcb_screen_t *on, uint16_t windowClass, const QRect &geometry, int border, bool map);

    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;
};

// Every message the toolkit logs while it lives; the previous handler returns
// when it goes.
class LoggedMessages
{
public:
    LoggedMessages();
    ~LoggedMessages();
    QStringList all() const;
};

} // namespace kalvotest
