/*
 * Builds a snapshot by walking the tree with QDirIterator and turning each path into one text line
 * from lstat, so two snapshots compare as plain string lists; the rest writes the fixture files
 * that tests leave beside the program.
 */
#include "dir_snapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace kalvotest {

namespace {

QString typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("file");
    if (S_ISDIR(mode))
        return QStringLiteral("dir");
    if (S_ISLNK(mode))
        return QStringLiteral("link");
    if (S_ISFIFO(mode))
        return QStringLiteral("fifo");
    return QStringLiteral("other");
}

QString describe(const QString &root, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat describes a link itself rather than its target; a path that vanished between listing
    // and reading shows as "missing" instead of failing.
    if (lstat(native.constData(), &st) != 0)
        return QStringLiteral("%1 missing").arg(path);
    // Mode prints as four octal digits (0100644 gives "0644"); nanoseconds pad to nine digits, so
    // 5 ns reads ".000000005" and lines compare exactly as text.
    QString line = QStringLiteral("%1 %2 %3 size=%4 mtime=%5.%6 ctime=%7.%8")
                       .arg(path == root ? QStringLiteral(".") : QDir(root).relativeFilePath(path),
                            typeOf(st.st_mode))
                       .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                       .arg(qint64(st.st_size))
                       .arg(qint64(st.st_mtim.tv_sec))
                       .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
                       .arg(qint64(st.st_ctim.tv_sec))
                       .arg(qint64(st.st_ctim.tv_nsec), 9, 10, QLatin1Char('0'));
    if (S_ISLNK(st.st_mode))
        line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
    if (S_ISREG(st.st_mode)) {
        // Only regular files are opened: a FIFO would block the reader.
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            line += QStringLiteral(" sha1=") + QString::fromLatin1(hash.result().toHex());
        else
            line += QStringLiteral(" unreadable");
    }
    return line;
}

} // namespace

QStringList snapshotDirectory(const QString &path)
{
    QStringList lines{describe(path, path)};
    // Hidden and system entries are included so nothing the program might create goes unseen.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        lines << describe(path, it.next());
    // Sorting makes the result independent of the iterator's order.
    lines.sort();
    return lines;
}

const QByteArray mixedIni("; Kalvo, the screensaver\r\n\r\n[General]\r\n  Delay = 250   ; a quarter second\r\n"
                          "Colour=red\r\n\r\n[Other]\r\nkey=value\r\n");

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as failure; WriteOnly truncates any existing file.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool addNeighbours(const QString &dir)
{
    // Stops at the first failing step; mkdir fails if "old" already exists, so a second call on
    // one directory returns false.
    return writeFile(dir + QStringLiteral("/notes.txt"), "Kalvo settings: see Kalvo.ini\n")
           && QDir(dir).mkdir(QStringLiteral("old")) && writeFile(dir + QStringLiteral("/old/Kalvo.ini"), "Delay=5\n");
}

} // namespace kalvotest
