// The tick interval's round trip through Kalvo.ini beside the executable.
#include "saver/qtlumo.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryFile>
#include <QUuid>

namespace {

const QString delayKey = QStringLiteral("Delay");

// The line end the toolkit writes INI files with.
#ifdef Q_OS_WIN
const QByteArray lineEnd = QByteArrayLiteral("\r\n");
#else
const QByteArray lineEnd = QByteArrayLiteral("\n");
#endif

bool readWhole(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Writes `content` into `file`, true only when every byte reached the disk.
// The explicit flush matters: close() drops the error of its own last flush.
bool writeWhole(QFileDevice &file, const QByteArray &content)
{
    return file.write(content) == content.size() && file.flush();
}

// Replaces the file at `path` with `content` at once, keeping its
// permissions, or leaves it as it was.
bool replaceWhole(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeWhole(file, content)) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

} // namespace

void QtLumo::loadDelay()
{
    if (!QFile::exists(sIniPath))
        return;
    // Only a regular file holds a value; anything else of that name reads as
    // no value, as a directory does. Opening a named pipe would block the
    // program until another one wrote to it: the saver would never appear.
    if (!QFileInfo(sIniPath).isFile()) {
        setInterval(0);
        return;
    }
    QSettings settings(sIniPath, QSettings::IniFormat, parent());
    // A missing or unreadable value converts to 0, which is used as it is.
    setInterval(settings.value(delayKey).toInt());
}

// The toolkit merges Delay into the file's other keys and sections and writes
// it all back in its own format. But when the disk fills up under it, it
// still puts a cut-off or even empty file in place of the old one and reports
// no error. So it writes a draft beside the file instead, with one more
// section that it writes after all others: only a draft that ends with that
// section was written whole. Stripped of it, the draft replaces the file at
// once. Any failure leaves the old file as it was, and nothing is reported:
// the dialog closes all the same.
void QtLumo::saveDelay()
{
    // The lock the toolkit takes when it writes this file, so that two
    // writers never interleave.
    QLockFile lock(sIniPath + QStringLiteral(".lock"));
    if (!lock.lock())
        return;

    // Something other than a regular file of that name (a directory, a named
    // pipe, a device) cannot be merged with, and opening a pipe would block
    // the dialog: it stays as it is.
    const QFileInfo info(sIniPath);
    QByteArray old;
    if (info.exists() && (!info.isFile() || !readWhole(sIniPath, &old)))
        return;

    // QTemporaryFile::close() keeps the file open, and Windows refuses to
    // replace an open file, as the toolkit does when it writes the draft: the
    // draft is made and closed for good first, and removed on every way out.
    QString draftPath;
    bool drafted = false;
    {
        QTemporaryFile draft(sIniPath + QStringLiteral(".XXXXXX"));
        draft.setAutoRemove(false);
        if (!draft.open())
            return;
        draftPath = draft.fileName();
        drafted = writeWhole(draft, old);
    }
    const auto removeDraft = qScopeGuard([&draftPath] { QFile::remove(draftPath); });
    if (!drafted)
        return;

    // Unique to this save, so that no earlier line of the draft can match it.
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray endLine = "end=" + token.toLatin1() + lineEnd;
    {
        QSettings settings(draftPath, QSettings::IniFormat, parent());
        settings.setValue(delayKey, QVariant(interval()));
        // The toolkit writes the sections in the order of their names, after
        // [General]. U+FFFF is the greatest UTF-16 code unit and has no other
        // case: a name of more of them than any section's name is long sorts
        // last, whether names are compared with case or without.
        int longest = 0;
        for (const QString &section : settings.childGroups())
            longest = qMax(longest, section.size());
        settings.setValue(QString(longest + 1, QChar(0xFFFF)) + QStringLiteral("/end"), token);
    }

    QByteArray written;
    if (!readWhole(draftPath, &written) || !written.endsWith(endLine))
        return;
    written.truncate(written.lastIndexOf(lineEnd + '['));
    replaceWhole(sIniPath, written);
}
