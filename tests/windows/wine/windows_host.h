// The test's screensaver host under Wine: preview_host.exe run in the test's
// Wine session, one command at a time (see tests/windows/preview_host.cpp).
// Window handles travel as Windows hands them to Kalvo.scr: signed 32-bit
// numbers in decimal.
#pragma once

#include "wine_session.h"

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

namespace kalvotest {

struct WindowsChild
{
    qint32 handle = 0;
    QRect geometry; // relative to the parent's client area
    quint32 style = 0;
};

class WindowsHost
{
public:
    explicit WindowsHost(const WineSession &session);
    ~WindowsHost();

    WindowsHost(const WindowsHost &) = delete;
    WindowsHost &operator=(const WindowsHost &) = delete;

    bool isRunning() const { return process.state() == QProcess::Running && ready; }
    // Sends one command line and returns the answer, or an empty string when
    // none came in time.
    QString command(const QString &line, int timeoutMs = 20000);

    // A settings window holding a preview area whose client area has `size`:
    // the area's handle, or 0; `origin` is its client area's top-left corner
    // on the screen.
    qint32 createHost(const QSize &size, QPoint *origin = nullptr);
    // The former handle of a window that no longer exists.
    qint32 goneWindow();
    // The desktop window: the whole screen.
    qint32 desktopWindow();
    // The children of `window`; false when it names no window.
    bool children(qint32 window, QList<WindowsChild> &result);
    // Waits for `host` to hold exactly one child, shown and the size of its
    // client area, and returns that child.
    bool waitForPreview(qint32 host, const QSize &size, WindowsChild &preview, int timeoutMs = 15000);
    // Destroys the settings window holding `host`, and `host` with it.
    bool destroy(qint32 host);
    // Sends WM_SYSCOMMAND with `code` to `window`; true once it was dealt with.
    bool sysCommand(qint32 window, int code);

private:
    QProcess process;
    bool ready = false;
};

} // namespace kalvotest
