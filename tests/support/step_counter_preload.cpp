// Counts the frame steps of a running Kalvo program from outside, without
// anything in the program for it: loaded with LD_PRELOAD, this library puts
// itself in front of QPainter::drawImage(const QRectF &, const QImage &,
// const QRectF &, Qt::ImageConversionFlags), with which the program draws the
// logo exactly once at every frame step, and nowhere else. Qt's own calls stay
// inside Qt and are not counted.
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
using DrawImage = void (*)(void *, const void *, const void *, const void *, int);
DrawImage realDrawImage = nullptr;
const char drawImageSymbol[] = "_ZN8QPainter9drawImageERK6QRectFRK6QImageS2_6QFlagsIN2Qt19ImageConversionFlagEE";

__attribute__((constructor)) void setUp()
{
    realDrawImage = reinterpret_cast<DrawImage>(dlsym(RTLD_NEXT, drawImageSymbol));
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

// The painter is the hidden first argument; the flags travel as an int.
extern "C" __attribute__((visibility("default"))) void
_ZN8QPainter9drawImageERK6QRectFRK6QImageS2_6QFlagsIN2Qt19ImageConversionFlagEE(void *painter, const void *target,
                                                                               const void *image,
                                                                               const void *source, int flags)
{
    if (count)
        *count = *count + 1;
    if (realDrawImage)
        realDrawImage(painter, target, image, source, flags);
}
