#pragma once

#include "controls/form/Control.h"

class QLineEdit;

// The find bar's search box: a one-line text box inside a border of the
// Appearance scale. With BackStyle 0 it shows its container's colour while it
// does not have the focus and BackColor while it has it.
class SearchBox : public Control
{
    Q_OBJECT
public:
    explicit SearchBox(QWidget *parent = nullptr);

    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    // What the user typed, spaces included.
    QString Text() const;
    void setValue(const QString &value);
    // Commits the text; Modificato tells whether it differs from the last one committed.
    bool Match(bool &Modificato);
    // The colour shown now.
    OleColor shownColor() const;

    QLineEdit *edit() const { return m_edit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void applyColors();

    QLineEdit *m_edit;
    int m_appearance = 3;
    OleColor m_backColor{0x00FFFFFFu};
    int m_backStyle = 1;
    OleColor m_foreColor{0};
    FontSpec m_font;
    QString m_value;
};
