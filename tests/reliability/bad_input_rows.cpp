/*
 * Supplies the rows of the command-line and settings tables, and puts each settings shape at a
 * run's ini path. The handle marks are placeholders: the command-line test replaces them in every
 * argument with real window ids before the start. putEntry writes or creates the entry at
 * run.iniPath(), and the settings test calls it before run.start. For an unreadable file under
 * root, putEntry also switches the run to another user.
 */
#include "bad_input_rows.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace kalvotest {

// None of the marks contains another, so replacing them one after another in any order cannot
// garble one of them.
const QByteArray hostMark = "%host";
const QByteArray goneMark = "%gone";
const QByteArray rootMark = "%root";
const QByteArray inputOnlyMark = "%inputonly";
const QByteArray otherScreenMark = "%otherscreen";

QByteArray repeated(const QByteArray &start, char fill, int size)
{
    // For example, repeated("/s", 'x', 102400) gives "/s" followed by 102398 x's, 100 kB in all.
    return start + QByteArray(size - start.size(), fill);
}

QList<CommandLineRow> previewFormRows()
{
    // Upper-case /P also chooses the preview, and a further argument after the handle changes
    // nothing.
    return {
        {"/p host", {"/p", hostMark}, Expect::Preview},
        {"/P host", {"/P", hostMark}, Expect::Preview},
        {"/p host, argument after", {"/p", hostMark, "extra"}, Expect::Preview},
        // The handle is read as a number with blanks around it allowed: a
        // leading blank still names the host.
        {"/p host with a leading blank", {"/p", " " + hostMark}, Expect::Preview},
    };
}

QList<CommandLineRow> badHandleRows()
{
    // Each of these ends at once with no window: no handle, zero, non-decimal text, a negative or
    // out-of-range number, or a window that is gone or cannot hold the preview. 2147483648 is one
    // past the largest 32-bit signed int.
    return {
        {"/p alone", {"/p"}, Expect::Nothing},
        {"/p, empty handle", {"/p", ""}, Expect::Nothing},
        {"/p 0", {"/p", "0"}, Expect::Nothing},
        {"/p abc", {"/p", "abc"}, Expect::Nothing},
        {"/p, host in hexadecimal", {"/p", "0x" + hostMark}, Expect::Nothing},
        {"/p, host with letters after it", {"/p", hostMark + "abc"}, Expect::Nothing},
        {"/p, host negated", {"/p", "-" + hostMark}, Expect::Nothing},
        {"/p 2147483648", {"/p", "2147483648"}, Expect::Nothing},
        {"/p -1", {"/p", "-1"}, Expect::Nothing},
        {"/p, 100 kB of digits", {"/p", repeated("", '7', 100 * 1024)}, Expect::Nothing},
        {"/p, handle not UTF-8", {"/p", "\xff\xfe"}, Expect::Nothing},
        {"/p, destroyed window", {"/p", goneMark}, Expect::Nothing},
        // It names a window, but the preview made its child would cover the
        // whole screen, and no input ends a preview.
        {"/p, root window", {"/p", rootMark}, Expect::Nothing},
        // Windows that cannot hold the preview at all.
        {"/p, input-only window", {"/p", inputOnlyMark}, Expect::Nothing},
        {"/p, window on another screen", {"/p", otherScreenMark}, Expect::Nothing},
    };
}

QList<SettingsRow> entryAtPathRows()
{
    // The directory and the unreadable file hold Delay=-1, so if the program read that content the
    // row would show Never instead of AsFastAsPossible. The large file must be read to its very
    // end, where Delay=-1 stops the timer.
    return {
        {"dangling symbolic link", Entry::DanglingLink, QByteArray(), Ticks::Every20ms},
        {"directory", Entry::Directory, QByteArray("[General]\nDelay=-1\n"), Ticks::AsFastAsPossible},
        {"link to /dev/zero", Entry::DeviceLink, QByteArray(), Ticks::AsFastAsPossible},
        {"named pipe", Entry::Fifo, QByteArray(), Ticks::AsFastAsPossible},
        {"no read permission", Entry::UnreadableFile, QByteArray("[General]\nDelay=-1\n"),
         Ticks::AsFastAsPossible},
        {"50 MB, the key last", Entry::LargeFile, QByteArray("Delay=-1\n"), Ticks::Never},
    };
}

QList<SettingsRow> tickRows()
{
    // 2147483647 ms is the largest 32-bit signed int, about 24.8 days.
    return {
        {"no Kalvo.ini", Entry::None, QByteArray(), Ticks::Every20ms},
        {"1000", Entry::File, QByteArray("[General]\nDelay=1000\n"), Ticks::OncePerSecond},
        {"0", Entry::File, QByteArray("[General]\nDelay=0\n"), Ticks::AsFastAsPossible},
        {"-1", Entry::File, QByteArray("[General]\nDelay=-1\n"), Ticks::Never},
        // Valid, but practically endless: the timer must not come round early.
        {"2^31 - 1", Entry::File, QByteArray("[General]\nDelay=2147483647\n"), Ticks::Never},
    };
}

namespace {

// 50 MB of settings that mean nothing to the program, then `tail`.
bool writeLargeFile(const QString &path, const QByteArray &tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The padding keys sit in [General], the group of the tail's Delay. Each line is 3 + 7 + 1 +
    // 80 + 1 = 92 bytes, so 500000 lines make 46,000,000 bytes.
    QByteArray block = "[General]\n";
    const QByteArray padding(80, 'x');
    for (int i = 0; i < 500000; ++i) {
        block += "Key" + QByteArray::number(i).rightJustified(7, '0') + '=' + padding + '\n';
        // Writing each time the block passes 1 MiB keeps memory near that size instead of the
        // whole file. Any short write fails the whole call.
        if (block.size() > (1 << 20)) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    // The tail follows the last padding line, so its key comes only at the end of the file.
    block += tail;
    return file.write(block) == block.size();
}

} // namespace

bool putEntry(KalvoRun &run, Entry entry, const QByteArray &content)
{
    const QString path = run.iniPath();
    // The POSIX calls mkfifo and chmod need the path in the file system's own encoding.
    const QByteArray native = QFile::encodeName(path);
    switch (entry) {
    case Entry::None:
        return true;
    case Entry::File:
        return run.writeIni(content);
    case Entry::Directory: {
        // The content lies inside the directory, not at the path itself, so reading the path as a
        // file cannot reach it.
        QFile inner(path + QStringLiteral("/inside.txt"));
        return QDir().mkdir(path) && inner.open(QIODevice::WriteOnly) && inner.write(content) == content.size();
    }
    case Entry::DanglingLink:
        return QFile::link(QStringLiteral("missing-target.ini"), path);
    case Entry::DeviceLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Entry::Fifo:
        // The mode is reduced by the umask. An open of the pipe for reading blocks until a writer
        // comes, and none is started.
        return mkfifo(native.constData(), 0644) == 0;
    case Entry::UnreadableFile:
        // Mode 0 removes every permission, the owner's included. The file must exist first,
        // because chmod on a missing path fails.
        if (!run.writeIni(content) || chmod(native.constData(), 0) != 0)
            return false;
        // Root reads any file whatever its permissions, so there the program
        // runs as the unprivileged user "nobody".
        if (geteuid() == 0)
            run.runAsNobody();
        return true;
    case Entry::LargeFile:
        return writeLargeFile(path, content);
    }
    // Reached only for a value outside the enum's named members.
    return false;
}

} // namespace kalvotest
