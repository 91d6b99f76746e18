/*
 * Starts an X server for a test and talks to it through command-line clients. Each constructor
 * builds the server's arguments: one or several Xvfb screens, or an Xorg dummy configuration with
 * monitors side by side. start() then runs the server through a shell that gives it a -displayfd
 * file, polls that file for the display number, and waits until xdpyinfo connects. Any failure
 * leaves the display name empty and a message in error. The other methods run xdotool or import
 * with environment() pointing at the server, and the destructor ends it.
 */
#include "xserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QThread>

namespace kalvotest {

namespace {

// A mode line for the dummy driver: any timings do, as long as the pixel
// clock stays within what its monitor section allows.
QString modeLine(const QSize &size)
{
    // There are 160 blank columns and 30 blank lines, and the clock in MHz is the total pixels per
    // frame times 60, e.g. 1920x1080 gives 2080*1110*60/1e6 = 138.53.
    const int hTotal = size.width() + 160;
    const int vTotal = size.height() + 30;
    const double clock = hTotal * vTotal * 60.0 / 1e6;
    // Sync pulses run from width+48 to width+80 and from height+3 to height+8, so both stay below
    // the totals.
    return QStringLiteral("Modeline \"%1x%2\" %3 %1 %4 %5 %6 %2 %7 %8 %9 +hsync +vsync")
        .arg(size.width())
        .arg(size.height())
        .arg(clock, 0, 'f', 2)
        .arg(size.width() + 48)
        .arg(size.width() + 80)
        .arg(hTotal)
        .arg(size.height() + 3)
        .arg(size.height() + 8)
        .arg(vTotal);
}

QString xorgConfig(const QList<QSize> &monitors)
{
    // Xinerama joins the screens into one desktop.
    QString config = QStringLiteral(
        "Section \"ServerFlags\"\n"
        "    Option \"AutoAddDevices\" \"false\"\n"
        "    Option \"AutoAddGPU\" \"false\"\n"
        "    Option \"DontVTSwitch\" \"true\"\n"
        "    Option \"Xinerama\" \"true\"\n"
        "EndSection\n"
        "Section \"ServerLayout\"\n"
        "    Identifier \"layout\"\n");
    // Each screen's x offset is the sum of the widths before it, with every top at 0, e.g.
    // monitors 1920 and 1280 wide sit at x 0 and 1920.
    int x = 0;
    for (int i = 0; i < monitors.size(); ++i) {
        config += QStringLiteral("    Screen %1 \"s%1\" %2 0\n").arg(i).arg(x);
        x += monitors[i].width();
    }
    config += QStringLiteral("EndSection\n");
    for (int i = 0; i < monitors.size(); ++i) {
        const QSize &m = monitors[i];
        // Video memory is given in KiB at 4 bytes a pixel, plus 4096 spare, e.g. 1920x1080 needs
        // 8100 + 4096 = 12196.
        const int kbytes = m.width() * m.height() * 4 / 1024 + 4096;
        config += QStringLiteral(
                      "Section \"Device\"\n    Identifier \"d%1\"\n    Driver \"dummy\"\n"
                      "    VideoRam %2\nEndSection\n"
                      "Section \"Monitor\"\n    Identifier \"m%1\"\n"
                      "    HorizSync 5.0 - 1000.0\n    VertRefresh 5.0 - 200.0\n    %3\nEndSection\n"
                      "Section \"Screen\"\n    Identifier \"s%1\"\n    Device \"d%1\"\n"
                      "    Monitor \"m%1\"\n    DefaultDepth 24\n    SubSection \"Display\"\n"
                      "        Depth 24\n        Modes \"%4x%5\"\n        Virtual %4 %5\n"
                      "    EndSubSection\nEndSection\n")
                      .arg(i)
                      .arg(kbytes)
                      .arg(modeLine(m))
                      .arg(m.width())
                      .arg(m.height());
    }
    return config;
}

} // namespace

XServer::XServer(const QSize &screen)
{
    // Screen 0 is 24 bits deep; -noreset keeps the server state when its last client, such as an
    // xdpyinfo probe, disconnects.
    start(QStringLiteral("Xvfb"),
          {QStringLiteral("-screen"), QStringLiteral("0"),
           QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
}

XServer::XServer(const Screens &screens)
{
    QStringList arguments;
    // Screens are numbered from 0 in the order of the sizes, each with its own root window.
    for (int i = 0; i < screens.sizes.size(); ++i)
        arguments << QStringLiteral("-screen") << QString::number(i)
                  << QStringLiteral("%1x%2x24").arg(screens.sizes[i].width()).arg(screens.sizes[i].height());
    start(QStringLiteral("Xvfb"), arguments + QStringList{QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                          QStringLiteral("-noreset")});
}

XServer::XServer(const QList<QSize> &monitors)
{
    const QString configPath = dir.filePath(QStringLiteral("xorg.conf"));
    QFile config(configPath);
    // On failure start() is never called, so displayName stays empty and isRunning() is false.
    if (!config.open(QIODevice::WriteOnly) || config.write(xorgConfig(monitors).toUtf8()) < 0) {
        error = QStringLiteral("cannot write %1").arg(configPath);
        return;
    }
    config.close();
    start(QStringLiteral("Xorg"),
          {QStringLiteral("-config"), configPath, QStringLiteral("-noreset"),
           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-logfile"),
           dir.filePath(QStringLiteral("Xorg.log"))});
}

void XServer::start(const QString &program, const QStringList &arguments)
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary directory");
        return;
    }
    // The server chooses a free display itself and writes its number to fd 3
    // once it accepts connections, so parallel tests never collide.
    const QString numberFile = dir.filePath(QStringLiteral("display"));
    // Inside the shell, $0 is the server program and $@ its arguments; exec replaces the shell, so
    // pid() and terminate() reach the server itself.
    QStringList shell{QStringLiteral("-c"),
                      QStringLiteral("exec \"$0\" -displayfd 3 \"$@\" 3>\"%1\"").arg(numberFile), program};
    shell += arguments;
    server.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // stderr goes to server.err, which the error message quotes if no display number comes.
    server.setStandardErrorFile(dir.filePath(QStringLiteral("server.err")));
    server.start(QStringLiteral("/bin/sh"), shell);
    if (!server.waitForStarted(5000)) {
        error = QStringLiteral("%1 did not start").arg(program);
        return;
    }
    const QDeadlineTimer deadline(20000);
    QString number;
    // Polls every 100 ms and gives up early if the server exits, since then no number will be
    // written.
    while (!deadline.hasExpired() && server.state() == QProcess::Running) {
        QFile file(numberFile);
        if (file.open(QIODevice::ReadOnly))
            number = QString::fromLatin1(file.readAll()).trimmed();
        if (!number.isEmpty())
            break;
        QThread::msleep(100);
    }
    if (number.isEmpty()) {
        QFile err(dir.filePath(QStringLiteral("server.err")));
        err.open(QIODevice::ReadOnly);
        // Only the last 2000 bytes of server.err go into the message.
        error = QStringLiteral("%1 gave no display: %2").arg(program, QString::fromLocal8Bit(err.readAll().right(2000)));
        return;
    }
    displayName = QLatin1Char(':') + number;
    // A display number alone does not show that clients can connect, so xdpyinfo is retried every
    // 200 ms against the same 20-second deadline.
    while (!deadline.hasExpired()) {
        if (run(QStringLiteral("xdpyinfo"), {}, nullptr, 5000) == 0)
            return;
        QThread::msleep(200);
    }
    error = QStringLiteral("%1 on %2 does not answer").arg(program, displayName);
    // Clearing the name makes isRunning() report the failure.
    displayName.clear();
}

XServer::~XServer()
{
    if (server.state() != QProcess::NotRunning) {
        // SIGTERM comes first; SIGKILL follows only if the server is still up after five seconds.
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(2000);
        }
    }
}

QProcessEnvironment XServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Without WAYLAND_DISPLAY, only DISPLAY tells clients which server to use.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

int XServer::run(const QString &program, const QStringList &arguments, QByteArray *output, int timeoutMs) const
{
    QProcess client;
    client.setProcessEnvironment(environment());
    // With an output buffer, stdout is captured and stderr kept apart; without one, stderr reaches
    // the test's own output.
    client.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    client.start(program, arguments);
    if (!client.waitForStarted(5000))
        return -1;
    // A client that runs past its time is killed; a timeout, a failed start and a crash all give
    // -1.
    if (!client.waitForFinished(timeoutMs)) {
        client.kill();
        client.waitForFinished(2000);
        return -1;
    }
    if (output)
        *output = client.readAllStandardOutput();
    return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
}

QStringList XServer::visibleWindows(qint64 pid) const
{
    QByteArray out;
    // The exit code is not checked: when the call fails or finds nothing, out stays empty and so
    // does the list.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)},
        &out);
    return QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QRect XServer::windowGeometry(const QString &id) const
{
    QByteArray out;
    if (run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &out)
        != 0)
        return QRect();
    // --shell prints KEY=value lines, e.g. WIDTH=800; a key that is missing reads as 0.
    QMap<QString, int> v;
    for (const QString &line : QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList kv = line.split(QLatin1Char('='));
        if (kv.size() == 2)
            v[kv[0]] = kv[1].toInt();
    }
    return QRect(v.value(QStringLiteral("X")), v.value(QStringLiteral("Y")), v.value(QStringLiteral("WIDTH")),
                 v.value(QStringLiteral("HEIGHT")));
}

QImage XServer::screenshot() const
{
    QByteArray png;
    if (run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")},
            &png, 30000) != 0)
        return QImage();
    // Converting to RGB32 gives callers such as forEachLit 32-bit pixels with no further
    // conversion; PNG data that fails to decode stays a null image.
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage XServer::screenshot(quint32 window) const
{
    QByteArray png;
    if (run(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(window), QStringLiteral("png:-")},
            &png, 30000) != 0)
        return QImage();
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

} // namespace kalvotest
