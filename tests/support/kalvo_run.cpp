/*
 * Runs one copy of the program per test. The constructor copies the executable into a fresh
 * temporary directory and sets its environment; setEnvironment, setLauncher and runAsNobody adjust
 * the run before start() launches it, either directly or behind the launcher command. For a run as
 * nobody, start() first copies the files named by LD_PRELOAD and LSAN_OPTIONS into a
 * world-readable directory and points those variables at the copies. The destructor kills a
 * program that is still running.
 */
#include "kalvo_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kalvotest {

namespace {
// rwxr-xr-x
const QFile::Permissions openToEveryone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
} // namespace

KalvoRun::KalvoRun(const XServer *server)
    : KalvoRun(server, QStringLiteral(KALVO_EXECUTABLE))
{
}

KalvoRun::KalvoRun(const XServer *server, const QString &executable)
    : name(QFileInfo(executable).fileName())
{
    // Either early return leaves valid false, which is how isValid() reports a missing directory
    // or a failed copy.
    if (!dir.isValid())
        return;
    if (!QFile::copy(executable, program()))
        return;
    QProcessEnvironment env;
    if (server) {
        env = server->environment();
    } else {
        env = QProcessEnvironment::systemEnvironment();
        // Without a server, the program gets the test's own environment but draws offscreen, so it
        // needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    process.setProcessEnvironment(env);
    // Relative files the program writes land beside its copy, where files() and readIni() see
    // them.
    process.setWorkingDirectory(dir.path());
    valid = true;
}

KalvoRun::~KalvoRun()
{
    // kill() also ends a process that holdAtStep left stopped, and the wait is capped at five
    // seconds.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool KalvoRun::writeIni(const QByteArray &content) const
{
    QFile file(iniPath());
    // A short write also gives false; opening WriteOnly truncates whatever the file held before.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray KalvoRun::readIni() const
{
    QFile file(iniPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList KalvoRun::files() const
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void KalvoRun::setEnvironment(const QString &name, const QString &value)
{
    // Read, change one variable, write back, so that variables set earlier survive.
    QProcessEnvironment env = process.processEnvironment();
    env.insert(name, value);
    process.setProcessEnvironment(env);
}

void KalvoRun::runAsNobody()
{
    asNobody = true;
    // The directory becomes rwxr-xr-x so that user 65534 can enter it and run the copy; setpriv
    // then switches to that uid and gid with no supplementary groups.
    QFile::setPermissions(dir.path(), openToEveryone);
    launcher = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

bool KalvoRun::shareNamedFiles()
{
    // Each call makes a new directory, and resetting the pointer drops the one from any earlier
    // call.
    sharedFiles.reset(new QTemporaryDir);
    if (!sharedFiles->isValid() || !QFile::setPermissions(sharedFiles->path(), openToEveryone))
        return false;
    // The copy keeps the original's name, so a report still names it.
    auto share = [&](const QString &path, QString *copy) {
        *copy = sharedFiles->filePath(QFileInfo(path).fileName());
        return QFile::copy(path, *copy) && QFile::setPermissions(*copy, openToEveryone);
    };
    QProcessEnvironment env = process.processEnvironment();
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    if (!preload.isEmpty()) {
        QStringList copies;
        // The list is rebuilt in the same order from the copies, e.g. "/a/x.so:/b/y.so" becomes
        // "<shared>/x.so:<shared>/y.so"; one failed copy fails the whole start.
        for (const QString &library : preload.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            QString copy;
            if (!share(library, &copy))
                return false;
            copies << copy;
        }
        env.insert(QStringLiteral("LD_PRELOAD"), copies.join(QLatin1Char(':')));
    }
    const QString leakOptions = env.value(QStringLiteral("LSAN_OPTIONS"));
    // Only the first suppressions= value is used, up to the next colon, and only that span is
    // replaced, e.g. "detect_leaks=1:suppressions=/h/s.txt" keeps detect_leaks=1.
    const QRegularExpressionMatch suppressions =
        QRegularExpression(QStringLiteral("suppressions=([^:]+)")).match(leakOptions);
    if (suppressions.hasMatch()) {
        QString copy;
        if (!share(suppressions.captured(1), &copy))
            return false;
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QString(leakOptions).replace(suppressions.capturedStart(1), suppressions.capturedLength(1), copy));
    }
    process.setProcessEnvironment(env);
    return true;
}

bool KalvoRun::start(const QStringList &arguments)
{
    // Sharing happens at start, so environment changes made after runAsNobody are included.
    if (asNobody && !shareNamedFiles())
        return false;
    if (launcher.isEmpty()) {
        process.start(program(), arguments);
    } else {
        // The first word of launcher is the command; the rest of launcher, the copy's path and the
        // arguments follow, e.g. setpriv --reuid=65534 ... -- <dir>/<name> args.
        process.start(launcher.first(), launcher.mid(1) + QStringList{program()} + arguments);
    }
    return process.waitForStarted(5000);
}

bool KalvoRun::waitForExit(int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    return process.waitForFinished(timeoutMs);
}

bool KalvoRun::isRunning()
{
    if (process.state() == QProcess::NotRunning)
        return false;
    // A zero-timeout wait makes QProcess check for the child's end now, which updates state().
    process.waitForFinished(0);
    return process.state() != QProcess::NotRunning;
}

int KalvoRun::exitCode() const
{
    // -1 is returned while the program still runs, as well as after a crash or kill.
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QByteArray KalvoRun::standardError()
{
    // Reading drains the channel, so the output is accumulated and each call returns everything
    // seen since start.
    errors += process.readAllStandardError();
    return errors;
}

bool writeArguments(QTemporaryFile &file, const QByteArrayList &arguments)
{
    if (!file.open())
        return false;
    // Each argument is followed by a NUL, e.g. {"a", "b c"} is written as a\0b c\0; the first
    // short write gives false.
    for (const QByteArray &a : arguments)
        if (file.write(a) != a.size() || !file.putChar('\0'))
            return false;
    return file.flush();
}

} // namespace kalvotest
