#pragma once

#include "controls/form/Control.h"
#include "controls/zebButton/ButtonLayout.h"

class QTimer;

// What zebButton and tbButton share: the caption and picture with their placement,
// the window's colours and font, and the 10 ms hover timer.
class PictureButton : public Control
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    OleColor ForeOver() const { return m_foreOver; }
    void setForeOver(OleColor c);
    int PicPosition() const { return m_picPosition; }
    void setPicPosition(int v);
    Picture picture() const { return m_picture; }
    // The font the caption is drawn in (the control's, narrowed to fit).
    QFont captionFont() const { return m_captionFont; }
    void setPicture(const Picture &p);
    int Spacing() const { return m_spacing; }
    void setSpacing(int v);
    void setEnabled(bool on) override;

protected:
    bool ownsEnabled() const override { return true; }
    void resizeEvent(QResizeEvent *e) override;
    // Border width used by the placement.
    virtual int placementBorder() const = 0;
    // Run after a write of Caption or ForeColor, before the repaint.
    virtual void captionSet() {}
    virtual void foreColorSet() {}
    // Measures the picture; layout() fits and measures the caption and places both.
    void calcPicture();
    void layout();
    // The width the caption has beside or above the picture, inside the border.
    int captionRoom() const;

    OleColor m_backColor = SysColor::ButtonFace;
    QString m_caption;
    FontSpec m_font;
    OleColor m_foreColor = SysColor::ButtonText;
    OleColor m_foreOver = SysColor::ButtonText;
    int m_picPosition = 0;
    Picture m_picture;
    int m_spacing = 5;

    QFont m_captionFont;
    QSize m_captionSize;
    QSize m_picSize;
    ButtonPlacement m_place;
    QTimer *m_overTimer;
};
