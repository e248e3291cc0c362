/*
 * Declares the owner-drawn push button on top of PictureButton. It adds pressed and hover
 * pictures, a pressed colour, border-focus and focus-rectangle options, a toggle State, and a
 * Style that sets edge kinds and border width. Fields from m_overEdge on are derived or live state
 * set by the implementation, not properties. Its border width reaches the shared placement through
 * placementBorder, and a Caption write refreshes the access key through captionSet.
 */
#pragma once

#include "controls/zebButton/PictureButton.h"

// The owner-drawn push button: picture and caption placed by PicPosition, normal /
// over / down looks, hover tracking, Space and access-key clicks, arrow keys moving
// the focus, and an optional two-state toggle.
class zebButton : public PictureButton
{
    Q_OBJECT
public:
    explicit zebButton(QWidget *parent = nullptr);

    bool BorderFocus() const { return m_borderFocus; }
    void setBorderFocus(bool on);
    bool FlatOver() const { return m_flatOver; }
    void setFlatOver(bool on);
    bool FocusRect() const { return m_focusRect; }
    void setFocusRect(bool on);
    OleColor ForeDown() const { return m_foreDown; }
    void setForeDown(OleColor c);
    Picture PictureDown() const { return m_pictureDown; }
    void setPictureDown(const Picture &p);
    Picture PictureOver() const { return m_pictureOver; }
    void setPictureOver(const Picture &p);
    int State() const { return m_state; }
    void setState(int v);
    int Style() const { return m_style; }
    void setStyle(int v);
    bool Toggle() const { return m_toggle; }
    void setToggle(bool on);

    // The look drawn now and the placement of the last layout.
    enum Look { Normal, Over, Down };
    Look look() const;
    // The edge for the current look; 0 means none is drawn.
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
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    // The placement border follows Style: 1 pixel for Style 1, otherwise 2.
    int placementBorder() const override { return m_borderWidth; }
    void captionSet() override { setAccessKey(); }

private:
    void applyStyle();
    void setAccessKey();
    void doClick();
    void overTick();

    bool m_borderFocus = false;
    bool m_flatOver = false;
    bool m_focusRect = true;
    OleColor m_foreDown = SysColor::ButtonText;
    Picture m_pictureDown;
    Picture m_pictureOver;
    // For a toggle, 1 draws pressed; doClick flips between 0 and 1.
    int m_state = 0;
    int m_style = 1;
    bool m_toggle = false;

    // Set by applyStyle from Style; these defaults hold only until the constructor calls it.
    int m_overEdge = 0;
    int m_downEdge = 0;
    int m_borderWidth = 1;
    // Own copy of the focus, set by the focus events and showEvent and read by paint.
    bool m_hasFocus = false;
    bool m_isOver = false;
    bool m_isDown = false;
    QString m_accessKey;
    // The grabbed Alt shortcut's id, or 0 for none.
    int m_shortcutId = 0;
};
