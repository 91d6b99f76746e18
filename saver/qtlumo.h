// The bouncing-logo animation: the logo glides across a black frame, reverses
// when it touches an edge and turns red, green, blue, red... at each bounce.
#pragma once

#include "saver/qtwidget.h"

#include <QRect>
#include <QString>

class QtLumo : public QtWidget
{
    Q_OBJECT

public:
    explicit QtLumo(QWidget *parent = nullptr);
    ~QtLumo() override;

    void stepFrame() override;

    // Where the logo is drawn in the current frame.
    QRect logoRect() const;

    // The tick interval kept in Kalvo.ini beside the executable.
    void loadDelay();
    void saveDelay();

protected:
    // Re-centres the logo, fits its size to the frame and draws new speeds.
    // Never reads the event, which is null when the constructor calls it.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Restores the logo from the resource and applies the colouring that the
    // bounce count selects.
    void recolourLogo();
    // One more bounce, and the colouring it selects.
    void countBounce();

    QString sIniPath;
    int iBounces;
    int iFrameHeight;
    int iLogoSize;
    int iLogoHalf;
    int iFrameWidth;
    int iX;
    int iVx;
    int iY;
    int iVy;
    QImage *pLogo;
    // What stepFrame draws while the working copy is fully opaque: the same
    // pixels in a format without alpha, which the painter copies where it
    // would blend the working copy pixel by pixel. Null otherwise.
    QImage opaqueLogo;
    // The part of the frame that the last step drew the logo on.
    QRect drawnLogo;

    friend class TestAnimation;
};
