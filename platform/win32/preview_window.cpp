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
    SetParent(toHwnd(child), toHwnd(host));
}

bool hostClientRect(WindowHandle host, ClientRect &rect)
{
    RECT client = {0, 0, 0, 0};
    const bool ok = GetClientRect(toHwnd(host), &client) != 0;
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
