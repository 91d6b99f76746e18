// Placing the preview inside the host's window, and the events that end it,
// on the toolkit's own X connection, so that our requests stay in order with
// the toolkit's requests on the same window.
#include "platform/platform.h"
#include "platform/x11/hosted_windows.h"

#include <QX11Info>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// X resource ids are 32 bits wide (29 in use); a handle beyond that, which is
// what a negative number becomes, names no window.
bool toWindowId(WindowHandle handle, xcb_window_t &window)
{
    if (handle > std::numeric_limits<xcb_window_t>::max())
        return false;
    window = static_cast<xcb_window_t>(handle);
    return true;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const std::size_t length = std::strlen(name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(length), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window manager's close request: a WM_PROTOCOLS client message whose
// first word is WM_DELETE_WINDOW. Atoms last as long as the server, so they
// are asked for once.
struct CloseAtoms
{
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

const CloseAtoms &closeAtoms()
{
    static CloseAtoms atoms;
    if (atoms.protocols == XCB_ATOM_NONE) {
        if (xcb_connection_t *connection = QX11Info::connection()) {
            atoms.deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
            atoms.protocols = internAtom(connection, "WM_PROTOCOLS");
        }
    }
    return atoms;
}

} // namespace

void setParentWindow(WindowHandle child, WindowHandle host)
{
    xcb_connection_t *connection = QX11Info::connection();
    xcb_window_t childWindow = 0;
    xcb_window_t hostWindow = 0;
    if (!connection || !toWindowId(child, childWindow) || !toWindowId(host, hostWindow))
        return;
    x11::watchHostedWindow(childWindow);
    xcb_reparent_window(connection, childWindow, hostWindow, 0, 0);
    xcb_flush(connection);
}

bool hostClientRect(WindowHandle host, ClientRect &rect)
{
    rect = ClientRect{};
    xcb_connection_t *connection = QX11Info::connection();
    xcb_window_t window = 0;
    if (!connection || !toWindowId(host, window))
        return false;
    // Both requests have replies, so an error (no such window) comes back
    // here instead of reaching the toolkit, which would print it. The first
    // tells a window from a pixmap, whose geometry could be read as well.
    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    const auto geometryCookie = xcb_get_geometry(connection, window);
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(connection, attributesCookie, &error);
    std::free(error);
    error = nullptr;
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, geometryCookie, &error);
    std::free(error);
    // Only a window that can hold ours is a host; anything else would make
    // the move into it fail (an error the toolkit prints) and leave the
    // preview on the screen as a stray window that nothing ends. The root
    // window could hold it, but a preview made its child would cover the
    // whole screen, and no key or click ends a preview. An input-only window
    // holds no window that draws, and a window on another screen none of
    // ours, which lives on the toolkit's screen.
    const bool ok = attributes && geometry && geometry->root != window
                    && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT
                    && geometry->root == QX11Info::appRootWindow();
    if (ok) {
        // The inside of an X window, without its border, is its client area.
        rect.right = geometry->width;
        rect.bottom = geometry->height;
    }
    std::free(attributes);
    std::free(geometry);
    return ok;
}

NativeMessage classifyNativeMessage(const void *message)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only tells that a client sent the event, not the server.
    switch (event->response_type & 0x7f) {
    case XCB_DESTROY_NOTIFY: {
        // The window's own end; a parent that watches its children would also
        // hear of theirs, with itself as the event window.
        const auto *destroy = static_cast<const xcb_destroy_notify_event_t *>(message);
        return destroy->window == destroy->event ? NativeMessage::Destroy : NativeMessage::Other;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        const CloseAtoms &atoms = closeAtoms();
        if (atoms.protocols != XCB_ATOM_NONE && client->format == 32 && client->type == atoms.protocols
            && client->data.data32[0] == atoms.deleteWindow)
            return NativeMessage::SystemCommand;
        return NativeMessage::Other;
    }
    default:
        return NativeMessage::Other;
    }
}

} // namespace platform
