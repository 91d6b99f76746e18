// The rows of the bad-input tables that the program is fed on every system it
// is built for: the preview's handle forms and the shapes Kalvo.ini may take,
// with what puts a shape in place. The tests here run all of them against the
// Linux program; the tests of Kalvo.scr under Wine (tests/windows/wine/) run
// those that Windows can hand a program.
#pragma once

#include "kalvo_run.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMetaType>

namespace kalvotest {

// What a command line must lead to.
enum class Expect {
    // One full-screen saver window; a key press ends it with 0.
    Saver,
    // The configuration dialog, not full-screen; Escape ends it with 0.
    Configuration,
    // A preview in the host window; destroying the host ends it with 0.
    Preview,
    // No window anywhere, nothing printed, an end with 0 at once.
    Nothing,
};

// In the arguments of the preview's rows, these stand for the handles (in
// decimal) of a live host window, of one destroyed before the start, of the
// root window (the whole screen), and of two kinds of X11 window: an
// input-only window and a window on another screen of the same server (a row
// that names it runs on a server with two screens).
extern const QByteArray hostMark;
extern const QByteArray goneMark;
extern const QByteArray rootMark;
extern const QByteArray inputOnlyMark;
extern const QByteArray otherScreenMark;

struct CommandLineRow
{
    const char *name;
    QByteArrayList arguments;
    Expect expect;
};

// "/p" and a handle that names the host's window: a preview there.
QList<CommandLineRow> previewFormRows();
// "/p" and a handle that names no host's window: nothing runs.
QList<CommandLineRow> badHandleRows();

// `start` followed by `fill` up to `size` bytes.
QByteArray repeated(const QByteArray &start, char fill, int size);

// What stands at the settings path.
enum class Entry {
    None,           // nothing
    File,           // a regular file with the row's content
    Directory,      // a directory (with a file in it)
    DanglingLink,   // a symbolic link to a file that does not exist
    DeviceLink,     // a symbolic link to /dev/zero, which never ends
    Fifo,           // a named pipe, which nobody writes to
    UnreadableFile, // the row's content, without read permission
    LargeFile,      // 50 MB of other keys, then the row's content
};

// How the animation ticks.
enum class Ticks {
    Every20ms,   // the default interval
    OncePerSecond,
    AsFastAsPossible, // interval 0: a step whenever the event loop is idle
    Never,       // a negative (or practically endless) interval
};

struct SettingsRow
{
    const char *name;
    Entry entry;
    QByteArray content;
    Ticks ticks;
};

// What stands at the settings path: something other than a plain file.
QList<SettingsRow> entryAtPathRows();
// Each kind of interval: none stored, and in a readable file.
QList<SettingsRow> tickRows();

// Puts a row's entry, with `content` where it holds any, at the settings path
// of `run`; false if it could not.
bool putEntry(KalvoRun &run, Entry entry, const QByteArray &content);

} // namespace kalvotest

Q_DECLARE_METATYPE(kalvotest::Expect)
Q_DECLARE_METATYPE(kalvotest::Entry)
Q_DECLARE_METATYPE(kalvotest::Ticks)
