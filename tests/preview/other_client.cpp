/*
 * Opens a second XCB connection to the default display and uses it to create, inspect and destroy
 * windows and pixmaps as a separate client would. screen is set from the setup's first root only
 * when the connection came up without error, so callers check isConnected before creating
 * anything. Each request that makes or removes a resource ends with sync, so the server has acted
 * on it before the call returns. LoggedMessages installs a Qt message handler that appends each
 * message to a mutex-guarded list and restores the earlier handler when it is destroyed.
 */
#include "other_client.h"

#include <QMutex>

#include <cstdlib>
#include <cstring>

namespace kalvotest {

OtherClient::OtherClient()
    : connection(xcb_connect(nullptr, nullptr))
{
    if (isConnected())
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

OtherClient::~OtherClient()
{
    xcb_disconnect(connection);
}

xcb_window_t OtherClient::createWindow(const QRect &geometry, int border, bool map)
{
    return create(screen, XCB_WINDOW_CLASS_INPUT_OUTPUT, geometry, border, map);
}

xcb_window_t OtherClient::createInputOnlyWindow(const QRect &geometry)
{
    return create(screen, XCB_WINDOW_CLASS_INPUT_ONLY, geometry, 0, true);
}

xcb_window_t OtherClient::createWindowOnScreen(int number, const QRect &geometry)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Starts at screen 0 and steps `number` times; asking for 1 on a one-screen server leaves rem
    // at 0 after the single step, so 0 comes back.
    for (int i = 0; i < number && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem <= 0)
        return 0;
    return create(it.data, XCB_WINDOW_CLASS_INPUT_OUTPUT, geometry, 0, true);
}

xcb_window_t OtherClient::create(xcb_screen_t *on, uint16_t windowClass, const QRect &geometry, int border,
                                 bool map)
{
    const xcb_window_t window = xcb_generate_id(connection);
    // An input-only window takes neither a background nor a border.
    const bool drawn = windowClass == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    // Values go in mask-bit order, background pixel before override-redirect; override-redirect
    // set to 1 keeps a window manager from taking over the window.
    const uint32_t drawnValues[] = {on->white_pixel, 1};
    const uint32_t inputValues[] = {1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, on->root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()),
                      uint16_t(border), windowClass, XCB_COPY_FROM_PARENT,
                      drawn ? XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT : XCB_CW_OVERRIDE_REDIRECT,
                      drawn ? drawnValues : inputValues);
    if (map)
        xcb_map_window(connection, window);
    sync();
    return window;
}

xcb_pixmap_t OtherClient::createPixmap()
{
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, 64, 48);
    sync();
    return pixmap;
}

void OtherClient::destroyWindow(xcb_window_t window)
{
    xcb_destroy_window(connection, window);
    sync();
}

xcb_atom_t OtherClient::atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool OtherClient::placement(xcb_window_t window, xcb_window_t &parent, QRect &geometry)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // If either reply is missing, as for an unknown window, this returns false and leaves parent
    // and geometry as they were.
    const bool ok = tree && g;
    if (ok) {
        parent = tree->parent;
        geometry = QRect(g->x, g->y, g->width, g->height);
    }
    std::free(tree);
    std::free(g);
    return ok;
}

void OtherClient::sync()
{
    // A GetInputFocus reply comes only after the server has handled all earlier requests; the
    // reply itself is discarded.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

namespace {
QMutex logLock;
QStringList logged;
QtMessageHandler previousHandler = nullptr;

void keep(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&logLock);
    logged << message;
}
} // namespace

LoggedMessages::LoggedMessages()
{
    QMutexLocker locker(&logLock);
    logged.clear();
    // Kept so the destructor can reinstall it; the list is emptied first so all() shows only what
    // was logged while this object lives.
    previousHandler = qInstallMessageHandler(keep);
}

LoggedMessages::~LoggedMessages()
{
    qInstallMessageHandler(previousHandler);
}

QStringList LoggedMessages::all() const
{
    QMutexLocker locker(&logLock);
    return logged;
}

} // namespace kalvotest
