/*
 * Helpers over Kalvo.ini in the test binary's directory. A message log swaps the global Qt handler
 * for one that appends to a shared list, and puts the previous handler back when the log ends.
 */
#include "test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace configtest {

QString iniPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Kalvo.ini");
}

void removeIni()
{
    const QString path = iniPath();
    // Owner read, write and execute come first, so that a file or directory made unreadable or
    // unwritable can still be removed.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lock"));
}

bool writeIni(const QByteArray &content)
{
    QFile file(iniPath());
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readIni()
{
    QFile file(iniPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray content = file.readAll();
    // An empty file reads as an empty, not a null, array.
    if (content.isNull())
        content = QByteArray("");
    return content;
}

QStringList filesBeside()
{
    QStringList names = QDir(QCoreApplication::applicationDirPath())
                            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The binary itself is left out, so only what lies beside it is listed.
    names.removeAll(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    return names;
}

namespace {

QStringList recorded;
QtMessageHandler previous = nullptr;

void record(QtMsgType, const QMessageLogContext &, const QString &message)
{
    recorded << message;
}

} // namespace

MessageLog::MessageLog()
{
    // The list is emptied first, so messages() holds only what arrived while this log exists.
    recorded.clear();
    previous = qInstallMessageHandler(record);
}

MessageLog::~MessageLog()
{
    qInstallMessageHandler(previous);
}

QStringList MessageLog::messages() const
{
    return recorded;
}

} // namespace configtest
