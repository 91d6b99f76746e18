// The full-screen saver window: one per monitor. The pointer is hidden, and
// the first key press, mouse click or the twelfth mouse move (counted over all
// saver windows together) ends the whole application.
#pragma once

#include "saver/qtlumo.h"

class Kalvo1F : public QtLumo
{
    Q_OBJECT

public:
    explicit Kalvo1F(QWidget *parent = nullptr);
    ~Kalvo1F() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
