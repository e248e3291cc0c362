#pragma once

#include "controls/form/Control.h"
#include "controls/zebButton/ButtonLayout.h"

class QTimer;

// The toolbar button: one picture, raised / over / pressed looks, an optional flat
// mode and underline; clicked by the left mouse button only.
class tbButton : public Control
{
    Q_OBJECT
public:
    explicit tbButton(QWidget *parent = nullptr);

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void setEnabled(bool on) override;
    bool Flat() const { return m_flat; }
    void setFlat(bool on);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    OleColor ForeOver() const { return m_foreOver; }
    void setForeOver(OleColor c);
    Picture MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const Picture &p);
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int v);
    int PicPosition() const { return m_picPosition; }
    void setPicPosition(int v);
    Picture picture() const { return m_picture; }
    void setPicture(const Picture &p);
    int Spacing() const { return m_spacing; }
    void setSpacing(int v);
    bool Underline() const { return m_underline; }
    void setUnderline(bool on);
    OleColor UnderlineColor() const { return m_underlineColor; }
    void setUnderlineColor(OleColor c);

    // The look drawn now.
    int edgeStyle() const { return m_edgeStyle; }
    int pressOffset() const { return m_pressOffset; }
    OleColor captionColor() const { return m_textColor; }
    bool tracking() const;
    QPoint pictureAt() const;
    QRect captionAt() const;

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Click();

protected:
    bool ownsEnabled() const override { return true; }
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool tracks() const { return m_flat || m_foreColor != m_foreOver; }
    bool inside(QMouseEvent *e) const;
    void calcCaption();
    void calcPicture();
    void layout();
    void loaded();
    void overTick();

    OleColor m_backColor = SysColor::ButtonFace;
    QString m_caption;
    bool m_flat = false;
    FontSpec m_font;
    OleColor m_foreColor = SysColor::ButtonText;
    OleColor m_foreOver = SysColor::ButtonText;
    Picture m_mouseIcon;
    int m_mousePointer = 0;
    int m_picPosition = 0;
    Picture m_picture;
    int m_spacing = 5;
    bool m_underline = false;
    OleColor m_underlineColor = SysColor::ButtonShadow;

    QSize m_captionSize;
    QSize m_picSize;
    ButtonPlacement m_place;
    int m_edgeStyle = 4; // BDR_RAISEDINNER
    int m_pressOffset = 0;
    OleColor m_textColor = SysColor::ButtonText;
    QTimer *m_overTimer;
};
