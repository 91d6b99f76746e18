// Counts the frame steps of a running Kalvo program from outside, without
// anything in the program for it: loaded with LD_PRELOAD, this library puts
// itself in front of QImage::fill(Qt::GlobalColor), which the program calls
// once at every frame step to clear the frame (and once more for each frame
// buffer it creates). Qt's own calls stay inside Qt and are not counted.
//
// The count lives in the 8-byte file named by KALVO_STEP_COUNT_FILE, mapped
// shared, so a test reads it at any moment while the program runs.
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

volatile std::uint64_t *count = nullptr;
void (*realFill)(void *, int) = nullptr;

__attribute__((constructor)) void setUp()
{
    realFill = reinterpret_cast<void (*)(void *, int)>(dlsym(RTLD_NEXT, "_ZN6QImage4fillEN2Qt11GlobalColorE"));
    const char *path = std::getenv("KALVO_STEP_COUNT_FILE");
    if (!path)
        return;
    const int fd = open(path, O_RDWR);
    if (fd < 0)
        return;
    void *map = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map != MAP_FAILED)
        count = static_cast<volatile std::uint64_t *>(map);
}

} // namespace

// void QImage::fill(Qt::GlobalColor): the image is the hidden first argument.
extern "C" __attribute__((visibility("default"))) void _ZN6QImage4fillEN2Qt11GlobalColorE(void *image, int colour)
{
    if (count)
        *count = *count + 1;
    if (realFill)
        realFill(image, colour);
}
