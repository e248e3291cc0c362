#pragma once

#include "controls/form/Control.h"
#include "controls/zebButton/ButtonLayout.h"

class QTimer;

// The owner-drawn push button: picture and caption placed by PicPosition, normal /
// over / down looks, hover tracking, Space and access-key clicks, arrow keys moving
// the focus, and an optional two-state toggle.
class zebButton : public Control
{
    Q_OBJECT
public:
    explicit zebButton(QWidget *parent = nullptr);

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool BorderFocus() const { return m_borderFocus; }
    void setBorderFocus(bool on);
    void setEnabled(bool on) override;
    bool FlatOver() const { return m_flatOver; }
    void setFlatOver(bool on);
    bool FocusRect() const { return m_focusRect; }
    void setFocusRect(bool on);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    OleColor ForeDown() const { return m_foreDown; }
    void setForeDown(OleColor c);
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
    Picture PictureDown() const { return m_pictureDown; }
    void setPictureDown(const Picture &p);
    Picture PictureOver() const { return m_pictureOver; }
    void setPictureOver(const Picture &p);
    int Spacing() const { return m_spacing; }
    void setSpacing(int v);
    int State() const { return m_state; }
    void setState(int v);
    int Style() const { return m_style; }
    void setStyle(int v);
    bool Toggle() const { return m_toggle; }
    void setToggle(bool on);

    // The look drawn now and the placement of the last layout.
    enum Look { Normal, Over, Down };
    Look look() const;
    int lookEdge() const;
    QPoint pictureAt() const;   // with the look's offset
    QRect captionAt() const;    // with the look's offset
    QString accessKey() const { return m_accessKey; }
    int borderWidth() const { return m_borderWidth; }
    bool isOver() const { return m_isOver; }
    bool isDown() const { return m_isDown; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Click();
    void MouseIn();
    void MouseOut();

protected:
    bool ownsEnabled() const override { return true; }
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void calcCaption();
    void calcPicture();
    void applyStyle();
    void layout();
    void setAccessKey();
    void doClick();
    void overTick();

    OleColor m_backColor = SysColor::ButtonFace;
    bool m_borderFocus = false;
    QString m_caption;
    bool m_flatOver = false;
    bool m_focusRect = true;
    FontSpec m_font;
    OleColor m_foreColor = SysColor::ButtonText;
    OleColor m_foreDown = SysColor::ButtonText;
    OleColor m_foreOver = SysColor::ButtonText;
    Picture m_mouseIcon;
    int m_mousePointer = 0;
    int m_picPosition = 0;
    Picture m_picture;
    Picture m_pictureDown;
    Picture m_pictureOver;
    int m_spacing = 5;
    int m_state = 0;
    int m_style = 1;
    bool m_toggle = false;

    QSize m_captionSize;
    QSize m_picSize;
    ButtonPlacement m_place;
    int m_overEdge = 0;
    int m_downEdge = 0;
    int m_borderWidth = 1;
    bool m_hasFocus = false;
    bool m_isOver = false;
    bool m_isDown = false;
    QString m_accessKey;
    int m_shortcutId = 0;
    QTimer *m_overTimer;
};
