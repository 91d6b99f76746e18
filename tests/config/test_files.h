// What the configuration tests share: the Kalvo.ini beside the test binary
// (each test binary has a directory of its own), and a record of what the
// program prints while a test runs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace configtest {

QString iniPath();
// Removes Kalvo.ini, whether a file or a directory, and the lock file beside it.
void removeIni();
bool writeIni(const QByteArray &content);
// Kalvo.ini's bytes, or a null array when there is no such file.
QByteArray readIni();
// The names in the test binary's directory other than the binary itself.
QStringList filesBeside();

// Every message the toolkit or the program prints while it exists.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QStringList messages() const;
};

} // namespace configtest
