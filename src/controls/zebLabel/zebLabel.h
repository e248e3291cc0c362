#pragma once

#include "controls/form/Control.h"

#include <QRect>
#include <functional>
#include <memory>

class QMimeData;
namespace oledrag { class DropEvents; }

// Where a label draws its caption, from its pixel size, margins, settings and the
// caption's measured extent. Single line: the box (x, y, width, height); multi-line:
// the rectangle from (left, top) to (right, bottom), exclusive, as `rect`.
struct LabelLayoutInput
{
    int width = 0;       // W, pixels
    int height = 0;      // H, pixels
    int marginX = 5;
    int marginY = 3;
    int alignment = 0;   // 0 left, 1 right, 2 centre
    int position = 0;    // 0 top, 1 middle, 2 bottom
    bool multiLine = false;
    int captionWidth = 0; // single line: width of the whole caption, "&" included
    int lineHeight = 0;   // single line: height of one line
};
// `wrappedHeight(w)`: the height of the caption wrapped to width w (multi-line).
QRect labelCaptionRect(const LabelLayoutInput &in, const std::function<int(int)> &wrappedHeight = {});

// The owner-drawn label and frame: border of the Appearance scale, caption placed by
// Alignment and Position, a container for other controls, dockable (Align 1 and 2).
class zebLabel : public Control
{
    Q_OBJECT
public:
    explicit zebLabel(QWidget *parent = nullptr);
    ~zebLabel() override;

    int Alignment() const { return m_alignment; }
    void setAlignment(int v);
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void setEnabled(bool on) override;
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    int MarginX() const { return m_marginX; }
    void setMarginX(int v);
    int MarginY() const { return m_marginY; }
    void setMarginY(int v);
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool on);
    int Position() const { return m_position; }
    void setPosition(int v);
    void Refresh() { update(); }

    QString accessKey() const { return m_accessKey; }
    // The caption box of the last layout (see labelCaptionRect).
    QRect captionRect() const { return m_captionRect; }
    // The font the caption is drawn in (the control's, narrowed to fit).
    QFont captionFont() const { return m_captionFont; }
    // The colour the caption is drawn in now.
    OleColor drawingColor() const { return m_drawColor; }
    // The edge style drawn (an EdgeStyle) and its sides.
    int edgeStyle() const { return m_edge; }
    int edgeSides() const;

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;
    bool canAlign() const override { return true; }
    std::optional<OleColor> contentBackColor() const override { return m_backColor; }

signals:
    void Click();
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    // Something dragged over or dropped on the label (X, Y in twips); the Effect the
    // handler leaves answers the drag, 0 refusing it. The label itself inserts nothing.
    void OLEDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y);
    void OLEDragOver(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y, int State);

protected:
    bool ownsEnabled() const override { return true; }
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setEdge();
    void applyDrawColor();
    void layout();
    void fitCaption();
    void emitMouse(QMouseEvent *e, int which);

    int m_alignment = 0;
    int m_appearance = 0;
    OleColor m_backColor = SysColor::ButtonFace;
    QString m_caption;
    FontSpec m_font;
    OleColor m_foreColor = SysColor::ButtonText;
    int m_marginX = 5;
    int m_marginY = 3;
    bool m_multiLine = false;
    int m_position = 0;

    int m_edge = 0;
    QString m_accessKey;
    QRect m_captionRect;
    QFont m_captionFont;
    OleColor m_drawColor = SysColor::ButtonText;
    std::unique_ptr<oledrag::DropEvents> m_drop;
};
