// What a program could have changed in a directory, recorded so that a test
// can show it changed nothing there; and the things such a test puts there
// for the program to leave alone.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace kalvotest {

// One line for the directory itself and one for every entry below it, sorted,
// links not followed: the relative path, the type, the permission bits, the
// size, the modification and status-change times to the nanosecond, a link's
// target and a hash of a regular file's contents. A file written again with
// the same bytes still shows, by its times; so does an entry added or removed,
// by the directory's.
QStringList snapshotDirectory(const QString &path);

// What a person keeps in Kalvo.ini: comments, blanks, other keys and
// sections, Windows line ends. Any rewrite by the toolkit would change it.
extern const QByteArray mixedIni;

// Writes `content` to the file at `path`; false if it could not.
bool writeFile(const QString &path, const QByteArray &content);

// Other things a user may keep beside the program: a file and a directory
// with a Kalvo.ini of its own in it.
bool addNeighbours(const QString &dir);

} // namespace kalvotest
