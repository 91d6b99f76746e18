// What a program could have changed in a directory, recorded so that a test
// can show it changed nothing there.
#pragma once

#include <QStringList>

namespace kalvotest {

// One line for the directory itself and one for every entry below it, sorted,
// links not followed: the relative path, the type, the permission bits, the
// size, the modification and status-change times to the nanosecond, a link's
// target and a hash of a regular file's contents. A file written again with
// the same bytes still shows, by its times; so does an entry added or removed,
// by the directory's.
QStringList snapshotDirectory(const QString &path);

} // namespace kalvotest
