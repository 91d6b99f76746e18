// Drives the Win32 backend the way the program does, against real windows: a
// host window like the screensaver settings dialog's preview area, a window
// like the preview's native window, real messages, and the system's real
// screensaver flag. No Qt. Prints every check that failed; exit code 0 only
// when all of them held.
#include "platform/platform.h"

#include "checks.h"

#include <windows.h>

#include <cstdio>

namespace {

using checks::check;
using checks::fail;

void checkRect(const platform::ClientRect &rect, const RECT &expected, const char *what)
{
    if (rect.left != expected.left || rect.top != expected.top || rect.right != expected.right
        || rect.bottom != expected.bottom) {
        fail();
        std::printf("FAILED: %s: got (%d, %d, %d, %d), expected (%ld, %ld, %ld, %ld)\n", what,
                    rect.left, rect.top, rect.right, rect.bottom, expected.left, expected.top,
                    expected.right, expected.bottom);
    }
}

const char *name(platform::NativeMessage kind)
{
    switch (kind) {
    case platform::NativeMessage::Destroy:
        return "Destroy";
    case platform::NativeMessage::SystemCommand:
        return "SystemCommand";
    case platform::NativeMessage::Other:
        return "Other";
    }
    return "?";
}

void checkKind(platform::NativeMessage got, platform::NativeMessage expected, const char *what)
{
    if (got != expected) {
        fail();
        std::printf("FAILED: %s: classified %s, expected %s\n", what, name(got), name(expected));
    }
}

platform::WindowHandle handleOf(HWND window)
{
    return reinterpret_cast<platform::WindowHandle>(window);
}

// What reached the preview's window procedure, as the toolkit would hand it to
// the preview: the procedure's arguments packed into a MSG.
struct Received
{
    int destroys = 0;
    int systemCommands = 0;
    MSG last = {};
};
Received received;

LRESULT CALLBACK previewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
    if (message == WM_DESTROY) {
        ++received.destroys;
        received.last = msg;
    }
    if (message == WM_SYSCOMMAND) {
        // Consumed, as the preview does: the command is not carried out.
        ++received.systemCommands;
        received.last = msg;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t *const frameClass = L"KalvoTestFrame";
const wchar_t *const hostClass = L"KalvoTestHost";
const wchar_t *const previewClass = L"KalvoTestPreview";

void registerClasses()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW plain = {};
    plain.lpfnWndProc = DefWindowProcW;
    plain.hInstance = instance;
    plain.lpszClassName = frameClass;
    RegisterClassW(&plain);
    plain.lpszClassName = hostClass;
    RegisterClassW(&plain);

    WNDCLASSW preview = {};
    preview.lpfnWndProc = previewProcedure;
    preview.hInstance = instance;
    preview.lpszClassName = previewClass;
    RegisterClassW(&preview);
}

// The settings dialog's preview area is a child window with a border inside a
// top-level window; its client area is smaller than the window itself.
HWND createHost(HWND frame, int width, int height)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    RECT outer = {0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    return CreateWindowExW(0, hostClass, L"", style, 17, 23, outer.right - outer.left,
                           outer.bottom - outer.top, frame, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

// The preview's native window as the toolkit creates it for a frameless,
// stay-on-top widget: a top-level pop-up, until it is re-parented.
HWND createPreview()
{
    return CreateWindowExW(WS_EX_TOPMOST, previewClass, L"Kalvo", WS_POPUP, 0, 0, 640, 480,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void testPlacementInHost()
{
    const struct
    {
        int width, height;
    } sizes[] = {{152, 112}, {320, 240}, {1, 1}};

    const HWND frame = CreateWindowExW(0, frameClass, L"Settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       40, 40, 500, 400, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    check(frame != nullptr, "the settings window is created");

    for (const auto &size : sizes) {
        std::printf("host client area %d x %d\n", size.width, size.height);
        received = Received{};
        const HWND host = createHost(frame, size.width, size.height);
        const HWND preview = createPreview();
        check(host != nullptr && preview != nullptr, "host and preview windows are created");

        // What the preview's constructor does: re-parent, read the host's
        // client rectangle, cover it.
        platform::setParentWindow(handleOf(preview), handleOf(host));
        check(GetAncestor(preview, GA_PARENT) == host, "the preview's parent is the host");
        // A child window, as Windows asks of a window given a parent: no
        // longer a pop-up.
        const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
        check((style & WS_CHILD) != 0, "the preview carries WS_CHILD");
        check((style & WS_POPUP) == 0, "the preview no longer carries WS_POPUP");

        platform::ClientRect rect = {-1, -1, -1, -1};
        check(platform::hostClientRect(handleOf(host), rect), "hostClientRect succeeds");
        checkRect(rect, RECT{0, 0, size.width, size.height}, "host client rectangle");

        SetWindowPos(preview, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Positions are relative to the host's client area: the preview now
        // covers exactly that area on the screen.
        RECT onScreen = {};
        GetWindowRect(preview, &onScreen);
        POINT topLeft = {0, 0};
        ClientToScreen(host, &topLeft);
        checkRect(platform::ClientRect{onScreen.left, onScreen.top, onScreen.right, onScreen.bottom},
                  RECT{topLeft.x, topLeft.y, topLeft.x + size.width, topLeft.y + size.height},
                  "preview covers the host's client area on screen");

        // The host goes away with its preview inside.
        DestroyWindow(host);
        check(received.destroys == 1, "the preview received WM_DESTROY with its host");
        checkKind(platform::classifyNativeMessage(&received.last), platform::NativeMessage::Destroy,
                  "the WM_DESTROY the preview received");
        check(!IsWindow(preview), "the preview's window is gone with its host");

        platform::ClientRect gone = {-1, -1, -1, -1};
        check(!platform::hostClientRect(handleOf(host), gone),
              "hostClientRect of a destroyed host is false");
        checkRect(gone, RECT{0, 0, 0, 0}, "client rectangle of a destroyed host");
    }
    DestroyWindow(frame);

    platform::ClientRect none = {-1, -1, -1, -1};
    check(!platform::hostClientRect(0, none), "hostClientRect of handle 0 is false");
    checkRect(none, RECT{0, 0, 0, 0}, "client rectangle of handle 0");

    // The desktop window is a window, but the whole screen: no host.
    platform::ClientRect desktop = {-1, -1, -1, -1};
    check(!platform::hostClientRect(handleOf(GetDesktopWindow()), desktop),
          "hostClientRect of the desktop window is false");
    checkRect(desktop, RECT{0, 0, 0, 0}, "client rectangle of the desktop window");
}

void testSystemCommands()
{
    const WPARAM codes[] = {SC_CLOSE, SC_KEYMENU, SC_SCREENSAVE, SC_MONITORPOWER, SC_MINIMIZE};

    const HWND preview = createPreview();
    for (const WPARAM code : codes) {
        received = Received{};
        SendMessageW(preview, WM_SYSCOMMAND, code, 0);
        char what[80];
        std::snprintf(what, sizeof what, "WM_SYSCOMMAND 0x%04X", static_cast<unsigned>(code));
        check(received.systemCommands == 1 && received.last.wParam == code, what);
        checkKind(platform::classifyNativeMessage(&received.last),
                  platform::NativeMessage::SystemCommand, what);
    }
    DestroyWindow(preview);
}

void testOtherMessages()
{
    const struct
    {
        UINT message;
        const char *name;
    } others[] = {
        {WM_CREATE, "WM_CREATE"},         {WM_MOVE, "WM_MOVE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},   {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},             {WM_PAINT, "WM_PAINT"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},   {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_KEYDOWN, "WM_KEYDOWN"},       {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_COMMAND, "WM_COMMAND"},       {WM_TIMER, "WM_TIMER"},
        {WM_NULL, "WM_NULL"},             {WM_DESTROY + 0x10000, "WM_DESTROY + 0x10000"},
    };
    for (const auto &other : others) {
        const MSG msg = {nullptr, other.message, SC_CLOSE, 0, 0, {0, 0}};
        checkKind(platform::classifyNativeMessage(&msg), platform::NativeMessage::Other, other.name);
    }
}

bool screensaverRunning()
{
    BOOL running = -1;
    if (!SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) {
        std::printf("SPI_GETSCREENSAVERRUNNING failed, error %lu\n", GetLastError());
        fail();
    }
    return running == TRUE;
}

void testScreensaverFlag()
{
    // The flag belongs to the whole session and may be in either state when
    // this starts, so the steps begin with a clear. Several saver windows set
    // it one after the other and clear it one after the other; it is a plain
    // on/off state, and it is left cleared.
    const bool steps[] = {false, true, true, false, false, true, false};
    for (const bool running : steps) {
        platform::setScreensaverRunning(running);
        const bool got = screensaverRunning();
        if (got != running) {
            fail();
            std::printf("FAILED: screensaver flag reads %d after setting it to %d\n", got, running);
        }
    }
}

} // namespace

int main()
{
    registerClasses();
    testPlacementInHost();
    testSystemCommands();
    testOtherMessages();
    testScreensaverFlag();
    return checks::report();
}
