#pragma once

#include "controls/form/Control.h"

class QProgressBar;

// The progress bar: Value between Min and Max, drawn horizontally (Orientation 0)
// or vertically (1), in blocks (Scrolling 0) or smooth (1). It never takes the focus.
class ProgressBar : public Control
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    double Min() const { return m_min; }
    void setMin(double v);
    double Max() const { return m_max; }
    void setMax(double v);
    double Value() const { return m_value; }
    // A value outside Min..Max is refused (the bar keeps its value); false then.
    bool setValue(double v);
    int Orientation() const { return m_orientation; }
    void setOrientation(int v);
    int Scrolling() const { return m_scrolling; }
    void setScrolling(int v);
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    void Refresh();

    QProgressBar *bar() const { return m_bar; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void apply();

    QProgressBar *m_bar;
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    int m_orientation = 0;
    int m_scrolling = 0;
    int m_appearance = 1;
    int m_borderStyle = 0;
};
