// With a primary screen of no size there is no ratio to scale the logo by:
// the animation must keep running, with the logo at its previous size, rather
// than divide by zero. Qt's VNC platform with size=0x0 gives exactly that.
#include "saver/qtlumo.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QResizeEvent>
#include <QtTest>

class TestNoScreen : public QObject
{
    Q_OBJECT

private slots:
    void logoKeepsItsSize()
    {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QVERIFY(QApplication::desktop()->screenGeometry().isEmpty());
        QT_WARNING_POP

        QtLumo w;
        // Never sized against a screen: 0, at the centre of the first frame.
        QCOMPARE(w.logoRect(), QRect(320, 240, 0, 0));
        for (const QSize &size : {QSize(300, 200), QSize(0, 0), QSize(1920, 1080)}) {
            w.resize(size);
            QResizeEvent event(size, size);
            QCoreApplication::sendEvent(&w, &event);
            QCOMPARE(w.logoRect(), QRect(size.width() / 2, size.height() / 2, 0, 0));
            w.stepFrame();
            w.stepFrame();
        }
        QCOMPARE(w.frameImage()->size(), QSize(1920, 1080));
    }
};

QTEST_MAIN(TestNoScreen)
#include "tst_noscreen.moc"
