// Plays the screensaver host for the tests of Kalvo.scr's preview under Wine:
// a settings window holding a preview area (a bordered child window) whose
// handle the test hands to Kalvo.scr /p in decimal, and the Win32 calls with
// which the test looks at what the program put there and ends it. No Qt.
//
// One command per line on standard input, one answer line on standard output:
//   host W H           -> "HWND X Y": a new settings window holding a preview
//                         area whose client area is W x H; the area's handle
//                         in decimal and its client area's top-left corner on
//                         the screen
//   gone               -> "HWND": the handle of a window that was created and
//                         destroyed again at once
//   desktop            -> "HWND": the desktop window's handle (the whole screen)
//   children HWND      -> "N", then for each of the N child windows of HWND
//                         " HWND X Y W H STYLE": its place relative to HWND's
//                         client area, its size, and its window style in hex
//   destroy HWND       -> "ok" once the settings window holding HWND is
//                         destroyed, and with it HWND and its children
//   syscommand HWND C  -> "ok" once HWND has dealt with WM_SYSCOMMAND with the
//                         command code C (decimal), or "failed"
//   quit               -> ends the program
// Anything else, or a command that fails, answers "error".
//
// The windows must keep answering messages while the test waits for its next
// command (a window of another process made their child talks to them), so
// standard input is read on a thread of its own and each line is handed to
// the window thread.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const UINT commandMessage = WM_APP + 1;
const wchar_t *const frameClass = L"KalvoTestSettings";
const wchar_t *const areaClass = L"KalvoTestPreviewArea";
DWORD windowThread = 0;

void answer(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

HWND handleFrom(const std::string &word)
{
    // Handles travel as signed 32-bit numbers; 64-bit Windows sign-extends
    // them to make the HWND.
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtol(word.c_str(), nullptr, 10)));
}

std::string decimal(HWND window)
{
    return std::to_string(static_cast<long>(reinterpret_cast<INT_PTR>(window)));
}

HWND createHost(int width, int height, POINT &origin)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HWND frame = CreateWindowExW(0, frameClass, L"Screen Saver Settings",
                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, width + 120,
                                       height + 160, nullptr, nullptr, instance, nullptr);
    if (!frame)
        return nullptr;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    RECT outer = {0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    const HWND area = CreateWindowExW(0, areaClass, L"", style, 40, 30, outer.right - outer.left,
                                      outer.bottom - outer.top, frame, nullptr, instance, nullptr);
    if (!area)
        return nullptr;
    UpdateWindow(frame);
    origin = {0, 0};
    ClientToScreen(area, &origin);
    return area;
}

struct Children
{
    HWND parent;
    std::string text;
    int count = 0;
};

BOOL CALLBACK addChild(HWND child, LPARAM data)
{
    auto *children = reinterpret_cast<Children *>(data);
    // Direct children only: EnumChildWindows walks the whole tree.
    if (GetAncestor(child, GA_PARENT) != children->parent)
        return TRUE;
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, children->parent, reinterpret_cast<POINT *>(&rect), 2);
    char style[16];
    std::snprintf(style, sizeof style, "%08lX",
                  static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_STYLE)));
    children->text += " " + decimal(child) + " " + std::to_string(rect.left) + " "
        + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) + " "
        + std::to_string(rect.bottom - rect.top) + " " + style;
    ++children->count;
    return TRUE;
}

void execute(const std::string &line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "host") {
        int width = 0, height = 0;
        words >> width >> height;
        POINT origin;
        const HWND area = width > 0 && height > 0 ? createHost(width, height, origin) : nullptr;
        if (!area)
            return answer("error");
        return answer(decimal(area) + " " + std::to_string(origin.x) + " " + std::to_string(origin.y));
    }
    if (command == "gone") {
        const HWND window = CreateWindowExW(0, areaClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                            nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!window || !DestroyWindow(window))
            return answer("error");
        return answer(decimal(window));
    }
    if (command == "desktop")
        return answer(decimal(GetDesktopWindow()));
    std::string word;
    words >> word;
    const HWND window = handleFrom(word);
    if (command == "children") {
        if (!IsWindow(window))
            return answer("error");
        Children children{window, {}, 0};
        EnumChildWindows(window, addChild, reinterpret_cast<LPARAM>(&children));
        return answer(std::to_string(children.count) + children.text);
    }
    if (command == "destroy") {
        // The preview area goes with the settings window that holds it.
        const HWND frame = GetAncestor(window, GA_ROOT);
        return answer(frame && DestroyWindow(frame) ? "ok" : "error");
    }
    if (command == "syscommand") {
        long code = 0;
        words >> code;
        DWORD_PTR result = 0;
        const LRESULT sent = SendMessageTimeoutW(window, WM_SYSCOMMAND, static_cast<WPARAM>(code), 0,
                                                 SMTO_ABORTIFHUNG, 10000, &result);
        return answer(sent ? "ok" : "failed");
    }
    if (command == "quit") {
        PostQuitMessage(0);
        return answer("ok");
    }
    answer("error");
}

DWORD WINAPI readCommands(void *)
{
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        PostThreadMessageW(windowThread, commandMessage, 0,
                           reinterpret_cast<LPARAM>(new std::string(line)));
    }
    PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
    return 0;
}

} // namespace

int main()
{
    windowThread = GetCurrentThreadId();
    WNDCLASSW plain = {};
    plain.lpfnWndProc = DefWindowProcW;
    plain.hInstance = GetModuleHandleW(nullptr);
    plain.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    plain.lpszClassName = frameClass;
    RegisterClassW(&plain);
    plain.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    plain.lpszClassName = areaClass;
    RegisterClassW(&plain);

    // The thread has a message queue before the reader posts to it.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const HANDLE reader = CreateThread(nullptr, 0, readCommands, nullptr, 0, nullptr);
    if (!reader)
        return 1;
    answer("ready");

    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == commandMessage) {
            auto *line = reinterpret_cast<std::string *>(msg.lParam);
            execute(*line);
            delete line;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
