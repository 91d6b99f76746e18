// Asks the system whether a screensaver is running, as any other program may
// while the saver runs: prints "1" or "0", and exits with 0, or with 2 when
// the system would not say. No Qt.
#include <windows.h>

#include <cstdio>

int main()
{
    BOOL running = FALSE;
    if (!SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) {
        std::printf("SPI_GETSCREENSAVERRUNNING failed, error %lu\n", GetLastError());
        return 2;
    }
    std::printf("%d\n", running ? 1 : 0);
    return 0;
}
