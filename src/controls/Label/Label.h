#pragma once

#include "controls/form/Control.h"

class QLabel;

// The plain label: a caption in one font and colour on an opaque or transparent
// background, optionally bordered and word-wrapped. It never takes the focus.
class Label : public Control
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);

    // 0 left, 1 right, 2 centre.
    int Alignment() const { return m_alignment; }
    void setAlignment(int v);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    // 0 transparent, 1 opaque.
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int v);
    // 0 none, 1 fixed single.
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);

    QLabel *label() const { return m_label; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void apply();
    void fitCaption();

    QLabel *m_label;
    int m_alignment = 0;
    OleColor m_backColor = SysColor::ButtonFace;
    int m_backStyle = 1;
    int m_borderStyle = 0;
    QString m_caption;
    FontSpec m_font;
    OleColor m_foreColor = SysColor::ButtonText;
    bool m_wordWrap = false;
};
