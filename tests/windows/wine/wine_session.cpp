#include "wine_session.h"

#include <QDir>
#include <QProcess>

namespace kalvotest {

namespace {

void quiet(QProcess &process)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

} // namespace

WineSession::WineSession(const XServer &server)
    : x(server)
    , dir(QDir::current().filePath(QStringLiteral("wine-XXXXXX")))
{
    if (!dir.isValid()) {
        error = QStringLiteral("no directory for the prefix");
        return;
    }
    prefix = dir.filePath(QStringLiteral("prefix"));
    QDir(dir.path()).mkdir(QStringLiteral("home"));
    QProcess clone;
    clone.setProcessChannelMode(QProcess::MergedChannels);
    clone.start(QStringLiteral(KALVO_WINE_PREFIX_SCRIPT),
                {QStringLiteral("clone"), QStringLiteral(KALVO_WINE_TEMPLATE), prefix, QStringLiteral("x11")});
    if (!clone.waitForFinished(60000) || clone.exitStatus() != QProcess::NormalExit || clone.exitCode() != 0) {
        error = QStringLiteral("cannot clone the Wine prefix: ") + QString::fromLocal8Bit(clone.readAll());
        return;
    }
    // A persistent server: without it each program's server lingers a few
    // seconds after the program, and a new program may meet one that ends.
    if (wineserver({QStringLiteral("-p")}, 20000) != 0) {
        error = QStringLiteral("the wine server did not start");
        return;
    }
    // The first program starts Wine's services and the desktop on this
    // display; they live as long as the server and must not hold on to the
    // output of the test's own programs.
    QProcess boot;
    quiet(boot);
    boot.setProcessEnvironment(environment());
    boot.start(QStringLiteral(KALVO_WINE), {QStringLiteral("wineboot.exe")});
    if (!boot.waitForFinished(60000) || boot.exitStatus() != QProcess::NormalExit || boot.exitCode() != 0) {
        error = QStringLiteral("Wine did not start its services");
        return;
    }
    ready = true;
}

WineSession::~WineSession()
{
    if (prefix.isEmpty())
        return;
    wineserver({QStringLiteral("-k")}, 20000);
    wineserver({QStringLiteral("-w")}, 20000);
}

int WineSession::wineserver(const QStringList &arguments, int timeoutMs) const
{
    QProcess server;
    quiet(server);
    server.setProcessEnvironment(environment());
    server.start(QStringLiteral(KALVO_WINESERVER), arguments);
    if (!server.waitForFinished(timeoutMs))
        return -1;
    return server.exitStatus() == QProcess::NormalExit ? server.exitCode() : -1;
}

QProcessEnvironment WineSession::environment() const
{
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("WINEPREFIX"), prefix);
    // A home of the session's own: nothing Wine or the libraries under it
    // keep (Mesa's shader cache, for one) is written into the user's.
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    for (const char *name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko to install, no menu entries written into the home.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
    return env;
}

void WineSession::prepare(KalvoRun &run) const
{
    const QProcessEnvironment env = environment();
    for (const QString &name : env.keys())
        run.setEnvironment(name, env.value(name));
    run.setLauncher({QStringLiteral(KALVO_WINE)});
}

void WineSession::prepareBytes(KalvoRun &run, const QString &argumentFile) const
{
    prepare(run);
    run.setLauncher({QStringLiteral(KALVO_EXEC_BYTES), argumentFile, QStringLiteral(KALVO_WINE)});
}

int WineSession::run(const QString &program, const QStringList &arguments, QByteArray *output,
                     int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(KALVO_WINE), QStringList{program} + arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = process.readAllStandardOutput().replace("\r\n", "\n");
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int WineSession::screensaverRunning() const
{
    QByteArray out;
    if (run(QStringLiteral(KALVO_SAVER_RUNNING), {}, &out) != 0)
        return -1;
    out = out.trimmed();
    return out == "1" ? 1 : out == "0" ? 0 : -1;
}

} // namespace kalvotest
