#pragma once

#include "controls/hNav/ButtonBar.h"

class QTreeWidget;
class zebText;

// The find bar: a search box between the buttons first, previous and next, last.
// A click raises FindClick with the button's index (0 first, 1 previous, 2 next,
// 3 last); the form answers with findListView or findTreeView, which select the
// entry whose text contains the search text, without wrapping around the ends.
class fndBar : public ButtonBar
{
    Q_OBJECT
public:
    explicit fndBar(QWidget *parent = nullptr);

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    // At run time enables the buttons and the search box; the bar stays enabled.
    void setEnabled(bool on) override;
    OleColor ForeColor() const;
    void setForeColor(OleColor c);
    FontSpec Font() const;
    void setFont(const FontSpec &font);
    int TextAppearance() const;
    void setTextAppearance(int v);
    OleColor TextBackColor() const;
    void setTextBackColor(OleColor c);
    // The search box's text; setting it sets the box's value.
    QString Text() const;
    void setText(const QString &text);

    // Selects, in the list view `lv` (a report-view tree widget), the first (fndMode 0),
    // previous (1), next (2) or last (3) item whose text (fndDove 0) or sub-item
    // fndDove contains the search text without regard to case; an empty search text
    // just moves. True when an item was selected; then the list has the focus.
    bool findListView(QTreeWidget *lv, int fndDove, int fndMode);
    // The same over every node of the tree, in order, by each node's text.
    bool findTreeView(QTreeWidget *tv, int Modo);

    zebText *searchBox() const { return m_box; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;
    std::optional<OleColor> contentBackColor() const override { return m_backColor; }

signals:
    void FindClick(int &Modo);

protected:
    int rowHeight() const override;
    OleColor surfaceColor() const override { return m_backColor; }
    void buttonClicked(int i) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commitText();

    OleColor m_backColor = SysColor::ButtonFace;
    zebText *m_box;
};
