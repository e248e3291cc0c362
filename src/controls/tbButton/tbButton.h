/*
 * Declares a toolbar button built on PictureButton that places its picture and caption with no
 * border allowance. Besides the inherited properties it keeps Flat and Underline settings, plus
 * the edge style, press offset and caption colour it currently draws with.
 */
#pragma once

#include "controls/zebButton/PictureButton.h"

// The toolbar button: one picture, raised / over / pressed looks, an optional flat
// mode and underline; clicked by the left mouse button only.
class tbButton : public PictureButton
{
    Q_OBJECT
public:
    explicit tbButton(QWidget *parent = nullptr);

    bool Flat() const { return m_flat; }
    void setFlat(bool on);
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
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Zero: the picture and caption are placed as if there were no border. captionRoom still keeps
    // qMax(0, 1) = 1 pixel of edge on each side.
    int placementBorder() const override { return 0; }
    // Keeps the drawn caption colour in step with each ForeColor write;
    // PictureButton::setForeColor runs this hook before its repaint.
    void foreColorSet() override { m_textColor = m_foreColor; }

private:
    // True in flat mode or when ForeOver and ForeColor differ, the only two cases that count as
    // tracking.
    bool tracks() const { return m_flat || m_foreColor != m_foreOver; }
    bool inside(QMouseEvent *e) const;
    void loaded();
    void overTick();

    bool m_flat = false;
    bool m_underline = false;
    OleColor m_underlineColor = SysColor::ButtonShadow;

    int m_edgeStyle = 4; // BDR_RAISEDINNER
    // Starts at 0, so a fresh button draws its content unshifted.
    int m_pressOffset = 0;
    OleColor m_textColor = SysColor::ButtonText;
};
