#include "kalvo_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kalvotest {

KalvoRun::KalvoRun(const XServer *server)
    : KalvoRun(server, QStringLiteral(KALVO_EXECUTABLE))
{
}

KalvoRun::KalvoRun(const XServer *server, const QString &executable)
    : name(QFileInfo(executable).fileName())
{
    if (!dir.isValid())
        return;
    if (!QFile::copy(executable, program()))
        return;
    QProcessEnvironment env;
    if (server) {
        env = server->environment();
    } else {
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    valid = true;
}

KalvoRun::~KalvoRun()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool KalvoRun::writeIni(const QByteArray &content) const
{
    QFile file(iniPath());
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
    QProcessEnvironment env = process.processEnvironment();
    env.insert(name, value);
    process.setProcessEnvironment(env);
}

bool KalvoRun::start(const QStringList &arguments)
{
    if (launcher.isEmpty()) {
        process.start(program(), arguments);
    } else {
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
    process.waitForFinished(0);
    return process.state() != QProcess::NotRunning;
}

int KalvoRun::exitCode() const
{
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QByteArray KalvoRun::standardError()
{
    errors += process.readAllStandardError();
    return errors;
}

} // namespace kalvotest
