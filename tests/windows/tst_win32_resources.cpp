// Carries the program's Windows resources and reads them back through the
// system, the way their users do: the toolkit loads the icon group IDI_ICON1
// for its window classes, and Explorer reads the version block. No Qt. Prints
// every check that failed; exit code 0 only when all of them held.
//
//   tst_win32_resources [EXECUTABLE]
//
// With an executable (Kalvo.scr), its resources are read instead of this
// program's own: the executable is loaded as an image of resources, as
// Explorer does, and nothing of it runs.
#include "checks.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

using checks::check;
using checks::fail;

// Prints each mismatch in decimal and hex, so flag masks and signatures read as easily as pixel
// counts.
void checkNumber(unsigned long got, unsigned long expected, const char *what)
{
    if (got != expected) {
        fail();
        std::printf("FAILED: %s: got %lu (0x%lX), expected %lu (0x%lX)\n", what, got, got, expected,
                    expected);
    }
}

// The large icon, as the toolkit loads it: the group by name, at the system's
// default size. Its pixels are read back as 32-bit BGRA, top row first.
void testIcon(HMODULE self)
{
    // With a size of 0 by 0 and LR_DEFAULTSIZE, the system picks the large icon's size from its
    // metrics; the checks below expect that size to be 32 by 32.
    const HICON icon = static_cast<HICON>(
        LoadImageW(self, L"IDI_ICON1", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    check(icon != nullptr, "IDI_ICON1 loads as the large icon");
    const HICON small = static_cast<HICON>(LoadImageW(self, L"IDI_ICON1", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
    check(small != nullptr, "IDI_ICON1 loads as the small icon");
    if (!icon)
        return;

    ICONINFO info = {};
    // GetIconInfo hands back copies of the icon's colour and mask bitmaps, which the caller owns;
    // they are deleted at the end.
    check(GetIconInfo(icon, &info) != FALSE, "GetIconInfo");
    BITMAP colour = {};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    checkNumber(colour.bmWidth, 32, "icon width");
    checkNumber(colour.bmHeight, 32, "icon height");

    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = 32;
    // A negative height asks for a top-down bitmap, so row 0 of the buffer is the icon's top row.
    request.bmiHeader.biHeight = -32;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    unsigned char pixels[32 * 32 * 4] = {};
    const HDC screen = GetDC(nullptr);
    // GetDIBits returns the number of rows it copied; any count other than 32 means the buffer
    // holds fewer rows than the loop below reads.
    checkNumber(GetDIBits(screen, info.hbmColor, 0, 32, pixels, &request, DIB_RGB_COLORS), 32,
                "rows of icon pixels read");
    ReleaseDC(nullptr, screen);

    // A pixel is grey when its blue, green and red bytes are equal; black and white are counted
    // among the grey ones. With 799 black and 81 white, 1024 - 880 = 144 pixels must be other
    // greys.
    int black = 0, white = 0, notGrey = 0, notOpaque = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        const unsigned char *p = pixels + 4 * i;
        notGrey += p[0] != p[1] || p[1] != p[2];
        notOpaque += p[3] != 255;
        black += p[0] == 0 && p[1] == 0 && p[2] == 0;
        white += p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    checkNumber(notGrey, 0, "icon pixels that are not grey");
    checkNumber(notOpaque, 0, "icon pixels that are not opaque");
    checkNumber(black, 799, "black icon pixels");
    checkNumber(white, 81, "white icon pixels");

    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    if (small)
        DestroyIcon(small);
}

// The version block of this executable, through the version library.
void testVersion(const wchar_t *path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    check(size > 0, "the executable has a version block");
    if (size == 0)
        return;
    // The whole version resource must fit this buffer; when it is larger, the && skips
    // GetFileVersionInfoW and the check fails.
    char block[8192] = {};
    check(size <= sizeof block && GetFileVersionInfoW(path, 0, sizeof block, block),
          "GetFileVersionInfoW");

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root path "\" yields the fixed VS_FIXEDFILEINFO part, which does not depend on language.
    check(VerQueryValueW(block, L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed,
          "the fixed part is there");
    if (fixed) {
        const struct
        {
            unsigned long got, expected;
            const char *what;
        } fields[] = {
            {fixed->dwSignature, 0xFEEF04BD, "signature"},
            {fixed->dwFileVersionMS, 0, "file version, high"},
            {fixed->dwFileVersionLS, 0, "file version, low"},
            {fixed->dwProductVersionMS, 0, "product version, high"},
            {fixed->dwProductVersionLS, 0, "product version, low"},
            {fixed->dwFileFlagsMask, 0x3F, "file flags mask"},
            {fixed->dwFileFlags, 0, "file flags"},
            {fixed->dwFileOS, VOS__WINDOWS32, "file OS"},
            {fixed->dwFileType, VFT_APP, "file type"},
            {fixed->dwFileSubtype, 0, "file subtype"},
            {fixed->dwFileDateMS, 0, "file date, high"},
            {fixed->dwFileDateLS, 0, "file date, low"},
        };
        for (const auto &field : fields)
            checkNumber(field.got, field.expected, field.what);
    }

    WORD *translation = nullptr;
    // The translation value is an array of language and code page WORD pairs; 4 bytes means
    // exactly one pair.
    check(VerQueryValueW(block, L"\\VarFileInfo\\Translation",
                         reinterpret_cast<void **>(&translation), &length)
              && length == 4,
          "one translation");
    if (translation && length == 4) {
        checkNumber(translation[0], 0x0409, "translation language");
        checkNumber(translation[1], 1200, "translation code page");
    }

    const struct
    {
        const wchar_t *name;
        const wchar_t *expected;
    } strings[] = {
        {L"CompanyName", L""},           {L"FileDescription", L""},
        {L"FileVersion", L"0.0.0.0"},    {L"LegalCopyright", L""},
        {L"OriginalFilename", L"Kalvo.scr"}, {L"ProductName", L"Kalvo"},
        {L"ProductVersion", L"0.0.0.0"},
    };
    for (const auto &string : strings) {
        wchar_t query[80];
        // The key names the string table by the translation checked above, in hex: 0409 for 0x0409
        // and 04b0 for 1200.
        std::swprintf(query, 80, L"\\StringFileInfo\\040904b0\\%ls", string.name);
        wchar_t *value = nullptr;
        const bool found = VerQueryValueW(block, query, reinterpret_cast<void **>(&value), &length);
        // A missing key, a null value and a different text all fail here, and the message says
        // which key.
        if (!found || !value || std::wcscmp(value, string.expected) != 0) {
            fail();
            std::printf("FAILED: %ls: got \"%ls\"%s, expected \"%ls\"\n", string.name,
                        value ? value : L"", found ? "" : " (missing)", string.expected);
        }
    }
}

} // namespace

int main()
{
    int count = 0;
    // Argument 0 is this program itself, so an executable to inspect is present only when count is
    // above 1.
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t path[MAX_PATH] = {};
    HMODULE module = GetModuleHandleW(nullptr);
    if (arguments && count > 1) {
        // The buffer starts zeroed and at most MAX_PATH - 1 characters are copied, so the path
        // always ends in a terminator.
        std::wcsncpy(path, arguments[1], MAX_PATH - 1);
        // Loaded only as an image of resources, so LoadImageW can find its icon while none of its
        // code is run or linked.
        module = LoadLibraryExW(path, nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!module) {
            std::printf("FAILED: cannot load %ls, error %lu\n", path, GetLastError());
            // No check has run yet, so the failure is reported here and report() is not reached.
            return 1;
        }
    } else {
        // Without an argument, the version block is read from this program's own file, as the
        // version API works on paths, not handles.
        GetModuleFileNameW(nullptr, path, MAX_PATH);
    }
    // The argument array belongs to the caller of CommandLineToArgvW; the path was copied out
    // before it is freed.
    LocalFree(arguments);
    testIcon(module);
    // The icon is read through the module handle and the version through the path, so both name
    // the same file.
    testVersion(path);
    return checks::report();
}
