// A Wine session of a test's own: a prefix cloned from the stage's template
// inside the test's directory, a wine server for it, and the test's X server
// as its display. Wine keeps the desktop, and with it the monitors it reports
// to programs, per wine server and takes them from the display of the first
// program it runs; so every X server needs a wine server of its own.
#pragma once

#include "kalvo_run.h"
#include "xserver.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kalvotest {

class WineSession
{
public:
    // Clones the prefix and starts its server; the services that Wine starts
    // with the first program are started too, with no output of the test's.
    explicit WineSession(const XServer &server);
    // Ends every program of the session and its server, removes the prefix.
    ~WineSession();

    WineSession(const WineSession &) = delete;
    WineSession &operator=(const WineSession &) = delete;

    bool isReady() const { return ready; }
    QString errorString() const { return error; }

    // What Windows programs run with: the X server's display, this prefix,
    // Wine quiet, and Qt's "windows" platform for Kalvo.scr.
    QProcessEnvironment environment() const;

    // Makes `run` (a KalvoRun of Kalvo.scr) start the program under Wine in
    // this session.
    void prepare(KalvoRun &run) const;
    // The same, the arguments handed byte for byte from `argumentFile` (see
    // kalvo_exec_bytes) instead of those given to KalvoRun::start.
    void prepareBytes(KalvoRun &run, const QString &argumentFile) const;

    // Runs a Windows program to its end. Its exit code, or -1 when it did not
    // end in time; its standard output with Windows line ends made plain.
    int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
            int timeoutMs = 30000) const;

    // Whether Windows says that a screensaver is running, as another program
    // asks it: 1 or 0, or -1 when it would not say.
    int screensaverRunning() const;

private:
    int wineserver(const QStringList &arguments, int timeoutMs) const;

    const XServer &x;
    QTemporaryDir dir;
    QString prefix;
    bool ready = false;
    QString error;
};

// Kalvo.scr of the Windows build.
inline QString kalvoScr()
{
    return QStringLiteral(KALVO_SCR);
}

} // namespace kalvotest
