// The Kalvo program, run for a test from a temporary directory of its own:
// the program reads and writes Kalvo.ini beside its executable, so every run
// gets a fresh copy of the executable and sees only the settings it is given.
#pragma once

#include "xserver.h"

#include <QByteArrayList>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

namespace kalvotest {

class KalvoRun
{
public:
    // Copies the executable into a new temporary directory, under its own
    // file name. With a server, the program runs against it; otherwise on
    // the offscreen platform. The executable is the program of this build
    // unless another is named (Kalvo.scr, which a launcher runs under Wine).
    explicit KalvoRun(const XServer *server = nullptr);
    KalvoRun(const XServer *server, const QString &executable);
    ~KalvoRun();

    KalvoRun(const KalvoRun &) = delete;
    KalvoRun &operator=(const KalvoRun &) = delete;

    bool isValid() const { return valid; }
    QString directory() const { return dir.path(); }
    // The copy of the executable that runs.
    QString program() const { return dir.filePath(name); }
    QString iniPath() const { return dir.filePath(QStringLiteral("Kalvo.ini")); }
    // Writes Kalvo.ini beside the copy; false if it could not.
    bool writeIni(const QByteArray &content) const;
    // Kalvo.ini as it is now; a null array when there is none.
    QByteArray readIni() const;
    // Every file name in the directory, sorted.
    QStringList files() const;

    // Sets one variable of the program's environment, before start().
    void setEnvironment(const QString &name, const QString &value);
    // A command that start() runs in front of the program's path and
    // arguments, and that replaces itself with the program (exec), so that
    // pid() stays the program's: setpriv to run it as another user, or the
    // byte-exact argument launcher of the tests.
    void setLauncher(const QStringList &command) { launcher = command; }
    // Runs the program as the unprivileged user "nobody" (the test must run as
    // root). That user must reach everything the program needs, wherever this
    // test's own files are (a checkout in a home directory that only its owner
    // may enter): the program's directory is opened to everyone, and the files
    // that its environment names (a preloaded library, the sanitizers'
    // suppressions) are copied where everyone may read them when it starts.
    void runAsNobody();

    bool start(const QStringList &arguments);
    // True once the program has ended within the time given.
    bool waitForExit(int timeoutMs);
    // Whether the program still runs right now. QProcess learns of the end
    // only when asked or from an event loop, which these tests do not run,
    // so this asks.
    bool isRunning();
    // The exit code, or -1 when it crashed or was killed.
    int exitCode() const;
    QByteArray standardError();
    qint64 pid() const { return process.processId(); }

private:
    bool shareNamedFiles();

    QTemporaryDir dir;
    QString name;
    // Made only for a run as "nobody".
    std::unique_ptr<QTemporaryDir> sharedFiles;
    bool asNobody = false;
    QProcess process;
    QByteArray errors;
    QStringList launcher;
    bool valid = false;
};

// Opens `file` and writes into it the arguments after the program's name for
// the byte-exact argument launcher (kalvo_exec_bytes, see setLauncher), each
// ended by a NUL byte. False if it could not.
bool writeArguments(QTemporaryFile &file, const QByteArrayList &arguments);

} // namespace kalvotest
