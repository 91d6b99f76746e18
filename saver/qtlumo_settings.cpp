// The tick interval's round trip through Kalvo.ini beside the executable.
#include "saver/qtlumo.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString delayKey = QStringLiteral("Delay");

using Keys = QMap<QString, QVariant>;

Keys keysOf(const QSettings &settings)
{
    Keys keys;
    for (const QString &key : settings.allKeys())
        keys.insert(key, settings.value(key));
    return keys;
}

// Replaces the file at `path` with `bytes` through a temporary file, and only
// when every byte has reached it. QSaveFile::commit() alone does not ensure
// that: it renames its temporary file into place even when the last flush
// failed, for lack of room on the disk for instance.
bool replaceWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

QByteArray contentOf(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    QByteArray content = file.readAll();
    *ok = *ok && file.error() == QFileDevice::NoError;
    return content;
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
// it all back in its own format. But a write that fails part-way (a full disk)
// would still replace the file, with a cut-off or empty one, and look like a
// success. So the toolkit writes a draft in a scratch directory, the draft is
// read back and must hold every old key and the new Delay, and only then does
// it replace the file, whole. Any failure leaves the old file as it was, and
// nothing is reported: the dialog closes all the same.
void QtLumo::saveDelay()
{
    // The same lock the toolkit takes when it writes this file, so that two
    // writers never interleave.
    QLockFile lock(sIniPath + QStringLiteral(".lock"));
    if (!lock.lock())
        return;

    // Something other than a regular file of that name (a directory, a named
    // pipe, a device) cannot be merged with, and opening a pipe would block
    // the dialog: it stays as it is.
    const bool exists = QFile::exists(sIniPath);
    if (exists && !QFileInfo(sIniPath).isFile())
        return;

    QSettings settings(sIniPath, QSettings::IniFormat, parent());
    if (settings.status() != QSettings::NoError)
        return;
    Keys expected = keysOf(settings);

    QByteArray old;
    if (exists) {
        bool read = false;
        old = contentOf(sIniPath, &read);
        if (!read)
            return;
    }

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return;
    const QString draft = scratch.filePath(QStringLiteral("Kalvo.ini"));
    if (exists && !replaceWhole(draft, old))
        return;
    {
        QSettings writer(draft, QSettings::IniFormat, parent());
        writer.setValue(delayKey, QVariant(interval()));
    }

    // The toolkit keeps what it wrote in a cache under the file's path and
    // would answer from there, so the draft is read back under another name.
    const QString written = scratch.filePath(QStringLiteral("written.ini"));
    if (!QFile::rename(draft, written))
        return;
    // Read back, an int is the decimal text that was written.
    expected.insert(delayKey, QVariant(QString::number(interval())));
    const QSettings check(written, QSettings::IniFormat);
    if (check.status() != QSettings::NoError || keysOf(check) != expected)
        return;
    bool read = false;
    const QByteArray content = contentOf(written, &read);
    if (read)
        replaceWhole(sIniPath, content);
}
