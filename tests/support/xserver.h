// A real X server for end-to-end tests, started by the test itself and ended
// with it: Xvfb for one screen, or Xorg's dummy driver with Xinerama for
// several monitors side by side (Xvfb cannot place them so).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kalvotest {

class XServer
{
public:
    // One screen of the given size, 24 bits deep.
    explicit XServer(const QSize &screen);
    // One monitor per size, left to right, tops aligned; the first is primary.
    explicit XServer(const QList<QSize> &monitors);
    // Separate X screens of one server (":N.0", ":N.1"...), each with a root
    // window of its own of the given size; programs run on the first.
    struct Screens
    {
        QList<QSize> sizes;
    };
    explicit XServer(const Screens &screens);
    ~XServer();

    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool isRunning() const { return !displayName.isEmpty(); }
    QString errorString() const { return error; }
    // ":N"
    QString display() const { return displayName; }
    // The server's process, for tests that take the server away.
    qint64 pid() const { return server.processId(); }
    // The test's environment with DISPLAY set to this server and the xcb
    // platform chosen, for programs started against it.
    QProcessEnvironment environment() const;

    // Runs a command-line client (xdotool, xwininfo, xprop...) against this
    // server and returns its exit code, or -1 if it did not finish in time.
    int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
            int timeoutMs = 10000) const;
    // The ids of the visible windows of process `pid`, as they are now.
    QStringList visibleWindows(qint64 pid) const;
    // A window's place and size on the screen, or an empty rectangle.
    QRect windowGeometry(const QString &id) const;

    // The whole screen as it is now, or a null image.
    QImage screenshot() const;
    // One screen-shot of a single window by id.
    QImage screenshot(quint32 window) const;

private:
    void start(const QString &program, const QStringList &arguments);

    QTemporaryDir dir;
    QProcess server;
    QString displayName;
    QString error;
};

} // namespace kalvotest
