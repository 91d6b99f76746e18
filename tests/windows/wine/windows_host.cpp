/*
 * Drives a helper Windows program, started under Wine with the session's environment, through a
 * line protocol: each request is one line written to its standard input, and the reply is the next
 * line it prints, trimmed. The constructor waits for its first line to be "ready"; the destructor
 * asks it to quit and kills it if it lingers. Every query and action goes through command, and
 * waitForPreview polls the child list until one shown child of the wanted size appears.
 */
#include "windows_host.h"

#include <QDeadlineTimer>
#include <QThread>

namespace kalvotest {

WindowsHost::WindowsHost(const WineSession &session)
{
    process.setProcessEnvironment(session.environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(KALVO_WINE), {QStringLiteral(KALVO_PREVIEW_HOST)});
    if (!process.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(30000);
    // Waits for a whole line rather than any bytes; if the deadline passes or the pipe fails
    // first, readLine yields nothing and ready stays false.
    while (!process.canReadLine() && process.waitForReadyRead(int(deadline.remainingTime())))
        ;
    ready = process.readLine().trimmed() == "ready";
}

WindowsHost::~WindowsHost()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The quit request comes first; closing the write channel afterwards also gives the helper end
    // of input.
    command(QStringLiteral("quit"), 5000);
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QString WindowsHost::command(const QString &line, int timeoutMs)
{
    // An empty reply means not running, timed out or no line, so callers' parsing fails: toInt
    // gives 0 and split gives one empty word.
    if (process.state() != QProcess::Running)
        return QString();
    process.write(line.toUtf8() + '\n');
    process.waitForBytesWritten(5000);
    QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
            return QString();
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

qint32 WindowsHost::createHost(const QSize &size, QPoint *origin)
{
    const QStringList words =
        command(QStringLiteral("host %1 %2").arg(size.width()).arg(size.height())).split(QLatin1Char(' '));
    // The reply is "handle x y"; any other shape, an empty one included, gives 0.
    if (words.size() != 3)
        return 0;
    if (origin)
        *origin = QPoint(words[1].toInt(), words[2].toInt());
    return words[0].toInt();
}

qint32 WindowsHost::goneWindow()
{
    return command(QStringLiteral("gone")).toInt();
}

qint32 WindowsHost::desktopWindow()
{
    return command(QStringLiteral("desktop")).toInt();
}

bool WindowsHost::children(qint32 window, QList<WindowsChild> &result)
{
    result.clear();
    const QStringList words = command(QStringLiteral("children %1").arg(window)).split(QLatin1Char(' '));
    bool ok = false;
    const int count = words.first().toInt(&ok);
    // Each child takes six words (handle, x, y, width, height, style in hex), so two children need
    // 13 words; a malformed count fails here.
    if (!ok || words.size() != 1 + 6 * count)
        return false;
    for (int i = 0; i < count; ++i) {
        const QStringList child = words.mid(1 + 6 * i, 6);
        WindowsChild c;
        c.handle = child[0].toInt();
        c.geometry = QRect(child[1].toInt(), child[2].toInt(), child[3].toInt(), child[4].toInt());
        c.style = child[5].toUInt(nullptr, 16);
        result << c;
    }
    return true;
}

bool WindowsHost::waitForPreview(qint32 host, const QSize &size, WindowsChild &preview, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QList<WindowsChild> list;
    do {
        if (!children(host, list))
            return false;
        // WS_VISIBLE: shown, not just placed.
        if (list.size() == 1 && list.first().geometry.size() == size && (list.first().style & 0x10000000)) {
            preview = list.first();
            return true;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    // On timeout a lone child is still handed back so the caller can report where it landed.
    if (list.size() == 1)
        preview = list.first();
    return false;
}

bool WindowsHost::destroy(qint32 host)
{
    return command(QStringLiteral("destroy %1").arg(host)) == QLatin1String("ok");
}

bool WindowsHost::sysCommand(qint32 window, int code)
{
    return command(QStringLiteral("syscommand %1 %2").arg(window).arg(code)) == QLatin1String("ok");
}

} // namespace kalvotest
