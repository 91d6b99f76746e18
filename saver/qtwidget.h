// Abstract base of every animated widget: owns a frame buffer the size of the
// widget and a tick timer. Each tick a subclass computes the next frame
// (stepFrame) and the widget asks for a repaint, which copies the frame out.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

class QTimer;

class QtWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QtWidget(QWidget *parent = nullptr);
    ~QtWidget() override;

    // The frame buffer. Always the same object for the widget's whole life, so
    // the pointer stays valid across resizes; callers may draw into it.
    QImage *frameImage() const { return pFrame; }

    // Tick interval in milliseconds, as last set (even if the timer refused it).
    int interval() const;
    // Passed to the timer unchanged: a running timer restarts with the new
    // period at once; a negative value stops the ticks until a valid one comes.
    void setInterval(const int &_iInterval);

    // One animation step into the frame buffer.
    virtual void stepFrame() = 0;

    // Four by two and a half logical inches.
    QSize minimumSizeHint() const override;

signals:
    // A finished frame, handed to listeners before it is painted.
    void drawEvent(QImage *_pImage);

protected:
    // A subclass calls this right after its step has drawn a frame in which
    // every pixel is opaque, with the part of the frame that the step changed
    // (all of it when the step redrew everything). The promise lapses as soon
    // as anything writes to the frame again: QImage gives an image a new cache
    // key on every access that may write (painter, fill, scanLine, bits,
    // setPixel...).
    void markFrameOpaque(const QRegion &_changed);
    // True while the frame is exactly as it was when last marked opaque.
    bool frameUntouchedSinceMarked() const;
    // What a tick asks the toolkit to repaint once the step is done: only what
    // the steps changed since the last request when nothing but them has
    // written to the frame since then, the whole widget otherwise. Starts
    // the count of changes afresh.
    QRegion takeRepaintRegion();

    void paintEvent(QPaintEvent *event) override;
    // Reads the widget's own size, never the event, which may be null.
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotTimer();

private:
    QImage *pFrame;
    QTimer *pTimer;
    qint64 iOpaqueFrameKey;
    // What the steps changed since the last repaint request.
    QRegion changedSinceRequest;
};
