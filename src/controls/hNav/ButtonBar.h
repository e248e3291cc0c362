#pragma once

#include "controls/form/Control.h"

#include <array>

class tbButton;

// What the record navigator and the find bar share: a bordered bar with the
// buttons first, previous (left) and next, last (right) around a middle control,
// laid out in twips whenever the bar is resized.
class ButtonBar : public Control
{
    Q_OBJECT
public:
    // 0 to 9 on the Appearance scale; any other value becomes 0.
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    bool ButtonsFlat() const;
    void setButtonsFlat(bool on);

    // Button i: 0 first, 1 previous, 2 next, 3 last.
    tbButton *tbn(int i) const { return m_tbn.at(i); }
    // The edge drawn (an EdgeStyle) and the border width in twips.
    int edgeStyle() const { return m_edge; }
    int borderWidth() const { return m_border; }

protected:
    explicit ButtonBar(QWidget *parent = nullptr);
    bool ownsEnabled() const override { return true; }
    // The control between the buttons, created by the subclass.
    void setMiddle(Control *middle);
    // The height of the bar's content in twips.
    virtual int rowHeight() const = 0;
    virtual OleColor surfaceColor() const = 0;
    virtual void buttonClicked(int i) = 0;
    // Edge style and border width from Appearance.
    void setEdge();
    void layoutBar();
    void setButtonsBackColor(OleColor c);
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

    int m_appearance = 0;

private:
    std::array<tbButton *, 4> m_tbn{};
    Control *m_middle = nullptr;
    int m_edge = 0;
    int m_border = 0;
};
