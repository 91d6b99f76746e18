// The embedded images are registered by a static constructor, so they are
// there at the first line of main, before any application object exists.

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>

int main()
{
    int failures = 0;

    if (QCoreApplication::instance() != nullptr) {
        std::fprintf(stderr, "FAIL: an application object already exists\n");
        ++failures;
    }

    const char *const present[] = {
        ":/Images/Kalvo.png",
        ":/Images/flag1.png", ":/Images/flag2.png", ":/Images/flag3.png",
        ":/Images/flag4.png", ":/Images/flag5.png", ":/Images/flag6.png",
        ":/Images/flag7.png",
    };
    for (const char *path : present) {
        if (!QFile::exists(QString::fromLatin1(path))) {
            std::fprintf(stderr, "FAIL: %s does not resolve before main's first line\n", path);
            ++failures;
        }
    }

    const char *const absent = ":/Images/flag8.png";
    if (QFile::exists(QString::fromLatin1(absent))) {
        std::fprintf(stderr, "FAIL: %s resolves, but there are only seven flags\n", absent);
        ++failures;
    }

    if (failures == 0)
        std::printf("PASS: the eight images resolve before main, %s does not\n", absent);
    return failures == 0 ? 0 : 1;
}
