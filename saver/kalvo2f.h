// The preview: the animation inside a window that the screensaver's host
// hands over by its handle. It takes the host's whole client area and ends
// when its native window is destroyed (with the host's, or alone) or told to
// carry out a system command. Input over it changes nothing.
#pragma once

#include "saver/qtlumo.h"

class Kalvo2F : public QtLumo
{
    Q_OBJECT

public:
    // `handle` points to the host's window handle, read here and not kept.
    explicit Kalvo2F(int *handle, QWidget *parent = nullptr);
    ~Kalvo2F() override;

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;
};
