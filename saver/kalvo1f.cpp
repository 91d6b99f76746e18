#include "saver/kalvo1f.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QCursor>

Kalvo1F::Kalvo1F(QWidget *parent)
    : QtLumo(parent)
{
    setCursor(QCursor(Qt::BlankCursor));
    platform::setScreensaverRunning(true);
}

Kalvo1F::~Kalvo1F()
{
    platform::setScreensaverRunning(false);
}

void Kalvo1F::mousePressEvent(QMouseEvent *)
{
    close();
}

void Kalvo1F::mouseMoveEvent(QMouseEvent *)
{
    // One count for the whole process: a small jitter of the mouse, wherever
    // it lands, does not end the saver; sustained movement does.
    static quint8 ucMoves = 0;
    const quint8 old = ucMoves;
    ucMoves = static_cast<quint8>(old + 1);
    if (old > 10)
        close();
}

void Kalvo1F::keyPressEvent(QKeyEvent *)
{
    close();
}

void Kalvo1F::closeEvent(QCloseEvent *)
{
    // The event stays accepted, so this window hides; the others stay up until
    // main destroys them once the loop has returned.
    QCoreApplication::quit();
}
