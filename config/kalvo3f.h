// The configuration dialog: seven flag buttons that choose the language of an
// about panel drawn over a live preview of the animation, a slider for the
// animation's tick interval, and Cancel and OK. OK saves the interval.
#pragma once

#include <QDialog>
#include <QString>

class QImage;
class QtLumo;

class Kalvo3F : public QDialog
{
    Q_OBJECT

public:
    explicit Kalvo3F(QWidget *parent = nullptr);
    ~Kalvo3F() override;

    // Draws the about panel onto the image, sized and placed by the dialog's
    // own logical resolution.
    void drawAbout(QImage *_pImage);

private slots:
    // The flag buttons, one language each, in button order.
    void slotButton1();
    void slotButton2();
    void slotButton3();
    void slotButton4();
    void slotButton5();
    void slotButton6();
    void slotButton7();
    void slotCancel();
    void slotLumo(QImage *);
    void slotOk();
    void slotSlider(const int &_iPosition);

private:
    // Shows the language lines of the given row (0 for the first flag) at once:
    // one extra step of the preview, with the panel drawn over it.
    void showLanguage(int row);

    QString sAboutLine1;
    QString sAboutLine2;
    QtLumo *pPreview;

    friend class TestAboutPanel;
};
