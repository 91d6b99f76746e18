// The test's stand-in for the screensaver host: host_window.py run by
// Debian's Python against the test's X server, one command at a time.
#pragma once

#include "xserver.h"

#include <QProcess>
#include <QString>

namespace kalvotest {

class HostHelper
{
public:
    explicit HostHelper(const XServer &server);
    ~HostHelper();

    HostHelper(const HostHelper &) = delete;
    HostHelper &operator=(const HostHelper &) = delete;

    bool isRunning() const { return process.state() == QProcess::Running; }
    // Sends one command line and returns the answer, or an empty string when
    // none came.
    QString command(const QString &line);

    // A mapped window of the helper's at `geometry` (root coordinates); 0 if
    // it could not be made.
    quint32 createWindow(const QRect &geometry);

private:
    QProcess process;
};

} // namespace kalvotest
