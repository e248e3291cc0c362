#pragma once

#include "controls/form/Control.h"

class QTabBar;

// The tab strip: a row of captioned tabs, numbered from 1, one of them selected.
// It holds no pages; the form shows the panel of the selected tab itself.
//
// Click is raised on every change of the selected tab, by the user or by code, so
// that a tab selected by code reaches the form's handler as a click does.
class TabStrip : public Control
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);

    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);

    int tabCount() const;
    // Captions of tabs 1 to tabCount(); "" for any other number.
    QString tabCaption(int index) const;
    void setTabCaption(int index, const QString &caption);
    // Appends a tab; returns its number.
    int addTab(const QString &caption);
    void removeTab(int index);

    // The selected tab's number; 0 while there is no tab.
    int SelectedIndex() const;
    // Selects a tab by number; numbers out of range are ignored.
    void setSelectedIndex(int index);

    QTabBar *bar() const { return m_bar; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void geometryApplied() override;

private:
    QTabBar *m_bar;
    FontSpec m_font;
    int m_quiet = 0;
};
