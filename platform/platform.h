// The few operating-system services the screensaver needs beyond the toolkit.
//
// This header is deliberately free of Qt types: window handles travel as plain
// integers, so that each backend (Win32, X11) can be built and tested on its
// own. Exactly one backend is compiled into a build; CMake chooses it.
#pragma once

#include <cstdint>

namespace platform {

// Tells the system that a screensaver is (or is no longer) running. Each saver
// window announces itself when it is created and withdraws when destroyed; the
// outcome is never needed, so nothing is returned.
void setScreensaverRunning(bool running);

// A native window: an HWND on Windows, an X11 window id on X11.
using WindowHandle = std::uintptr_t;

// A window handle as it travels between processes as a number: a signed
// 32-bit value. 64-bit Windows sign-extends such a value to make the HWND
// (handles keep to 32 significant bits for that reason); an X11 window id is
// positive, so it passes unchanged.
inline WindowHandle windowHandleFromInt(std::int32_t value)
{
    return static_cast<WindowHandle>(static_cast<std::intptr_t>(value));
}

// A window's client area in its own coordinates: left and top are 0 for any
// existing window, right and bottom its width and height.
struct ClientRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Makes `child` a child window of `host`, placed relative to the host's client
// area and destroyed together with it.
void setParentWindow(WindowHandle child, WindowHandle host);

// Reads the host's client rectangle into `rect`. False, with `rect` left all
// zero, when `host` names no window that can hold the preview: no window at
// all, the whole screen (the X root window), or one that the preview cannot
// be moved into (on X, an input-only window or one on another screen).
bool hostClientRect(WindowHandle host, ClientRect &rect);

// What a native message that reaches a window means to the preview.
enum class NativeMessage {
    Destroy,       // the window is being destroyed (with its host, or alone)
    SystemCommand, // the system asks the window to carry out a command (close)
    Other,
};

// Classifies a message as the toolkit hands it to QWidget::nativeEvent: a
// MSG* on Windows, an xcb_generic_event_t* on X11. Never given null.
NativeMessage classifyNativeMessage(const void *message);

} // namespace platform
