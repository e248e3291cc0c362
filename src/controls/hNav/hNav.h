#pragma once

#include "controls/hNav/ButtonBar.h"

class zebLabel;

// The record navigator: first, previous, next and last buttons around a counter
// label ("Record 3 di 10"). The form owns the records: it sets Max and Value and
// answers NavClick, raised before Value moves (Cancel vetoes the move; a changed
// Bottone moves as that button).
class hNav : public ButtonBar
{
    Q_OBJECT
public:
    explicit hNav(QWidget *parent = nullptr);

    OleColor BackColor() const;
    void setBackColor(OleColor c);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void setEnabled(bool on) override;
    OleColor ForeColor() const;
    void setForeColor(OleColor c);
    FontSpec Font() const;
    void setFont(const FontSpec &font);
    int LabelAppearance() const;
    void setLabelAppearance(int v);
    int Max() const { return m_max; }
    // Changes nothing on screen until Value is set or refreshBarra is called.
    void setMax(int max) { m_max = max; }
    QString Text() const { return m_text; }
    void setText(const QString &text);
    int Value() const { return m_value; }
    void setValue(int value);

    // Enables the buttons by Value and Max and shows pCaption, or "Text Value di Max"
    // when pCaption is empty and Value > 0.
    void refreshBarra(const QString &pCaption = QString());

    zebLabel *counter() const { return m_lab; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void NavClick(bool &Cancel, int &Bottone);

protected:
    int rowHeight() const override;
    OleColor surfaceColor() const override { return SysColor::ButtonFace; }
    void buttonClicked(int i) override;

private:
    zebLabel *m_lab;
    QString m_caption;
    QString m_savedCaption;
    QString m_text = QStringLiteral("Record");
    int m_max = 0;
    int m_value = 0;
};
