// What the paint handler puts on the surface, against the frame drawn onto
// the same surface the plain way: the whole frame at (0, 0) with a painter's
// default settings. The surfaces are in the formats of X11 backing stores and
// start out in a colour of their own, so a translucent pixel of the frame
// shows what it blends with.
#include "saver/qtlumo.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtTest>

namespace {

void resizeTo(QtLumo &w, const QSize &size)
{
    w.resize(size);
    QResizeEvent event(size, size);
    QCoreApplication::sendEvent(&w, &event);
}

// Lays a translucent band over the frame, replacing what was there.
void drawTranslucent(QImage *frame)
{
    QPainter painter(frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(10, 10, 120, 30), QColor(255, 255, 0, 96));
}

bool hasTranslucentPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return true;
    return false;
}

enum Touch { Untouched, ListenerTranslucent, CallerTranslucent, ResizedAfterStep };

} // namespace

Q_DECLARE_METATYPE(QImage::Format)

class TestPaint : public QObject
{
    Q_OBJECT

private slots:
    void paintsWhatPlainDrawingPaints_data();
    void paintsWhatPlainDrawingPaints();
};

void TestPaint::paintsWhatPlainDrawingPaints_data()
{
    QTest::addColumn<QImage::Format>("surface");
    QTest::addColumn<int>("touch");
    QTest::addColumn<bool>("translucent");
    const struct
    {
        const char *name;
        QImage::Format format;
    } surfaces[] = {{"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied},
                    {"RGB32", QImage::Format_RGB32}};
    for (const auto &s : surfaces) {
        QTest::addRow("%s, frame as stepped", s.name) << s.format << int(Untouched) << false;
        QTest::addRow("%s, listener drew translucent", s.name)
            << s.format << int(ListenerTranslucent) << true;
        QTest::addRow("%s, caller drew translucent", s.name)
            << s.format << int(CallerTranslucent) << true;
        QTest::addRow("%s, resized after the step", s.name)
            << s.format << int(ResizedAfterStep) << false;
    }
}

void TestPaint::paintsWhatPlainDrawingPaints()
{
    QFETCH(QImage::Format, surface);
    QFETCH(int, touch);
    QFETCH(bool, translucent);

    QtLumo w;
    resizeTo(w, QSize(321, 203));
    if (touch == ListenerTranslucent)
        connect(&w, &QtWidget::drawEvent, &w, drawTranslucent);
    w.stepFrame();
    w.stepFrame();
    if (touch == CallerTranslucent)
        drawTranslucent(w.frameImage());
    if (touch == ResizedAfterStep)
        resizeTo(w, QSize(300, 180));
    const QImage *frame = w.frameImage();
    QCOMPARE(hasTranslucentPixel(*frame), translucent);

    QImage expected(w.size(), surface);
    expected.fill(qRgb(40, 160, 220));
    QImage shown = expected.copy();
    {
        QPainter painter(&expected);
        painter.drawImage(QPointF(0, 0), *frame);
    }
    w.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestPaint)
#include "tst_paint.moc"
