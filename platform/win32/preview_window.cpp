// Placing the preview inside the host's window, and the messages that end it.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

namespace {
HWND toHwnd(WindowHandle handle)
{
    return reinterpret_cast<HWND>(handle);
}
} // namespace

void setParentWindow(WindowHandle child, WindowHandle host)
{
    const HWND window = toHwnd(child);
    // SetParent leaves the style bits alone. A top-level window (the toolkit
    // makes the preview's a pop-up) that is to become a child must drop
    // WS_POPUP and take WS_CHILD first, as Windows asks; otherwise it stays a
    // pop-up that merely has a parent.
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    SetParent(window, toHwnd(host));
}

bool hostClientRect(WindowHandle host, ClientRect &rect)
{
    RECT client = {0, 0, 0, 0};
    // The desktop window is the whole screen, not a host's preview area.
    const bool ok = toHwnd(host) != GetDesktopWindow() && GetClientRect(toHwnd(host), &client) != 0;
    rect = ok ? ClientRect{client.left, client.top, client.right, client.bottom} : ClientRect{};
    return ok;
}

NativeMessage classifyNativeMessage(const void *message)
{
    switch (static_cast<const MSG *>(message)->message) {
    case WM_DESTROY:
        return NativeMessage::Destroy;
    case WM_SYSCOMMAND:
        return NativeMessage::SystemCommand;
    default:
        return NativeMessage::Other;
    }
}

} // namespace platform
