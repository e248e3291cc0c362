#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class Control;
class PropertyPage;
class QPushButton;
class QTabWidget;

// The property pages of one control kind, for the controls selected in the design
// tool: the kind's own pages, then the standard font, colour and picture pages. Modeless; the
// design window hands it every new selection of that kind. "Applica" applies every
// page whose Changed flag is set; "OK" applies and closes; "Annulla" closes.
class PropertyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PropertyDialog(const QString &kind, QWidget *parent = nullptr);

    // True when `kind` has any page.
    static bool hasPages(const QString &kind);

    QString kind() const { return m_kind; }
    QList<PropertyPage *> pages() const { return m_pages; }
    // The page with `caption`, or nullptr.
    PropertyPage *page(const QString &caption) const;
    QPushButton *applyButton() const { return m_apply; }

    // Shows the settings of the first of `controls` on every page.
    void setSelection(const QList<Control *> &controls);
    // The controls the pages show, those still alive.
    QList<Control *> selection() const;
    // Applies every changed page; false, with a message and nothing applied, when a
    // page refuses what it holds.
    bool applyChanges();
    // Before the pages leave their controls: edits not applied yet are offered to
    // them. Yes applies, No drops; false for Cancel or an apply refused, the edits
    // kept.
    bool settleChanges();

    // What the page shown marks on the first selected control (PropertyPage::designMark).
    QRect mark() const;

signals:
    void markChanged();

private:
    void updateApply();

    QString m_kind;
    QTabWidget *m_tabs = nullptr;
    QList<PropertyPage *> m_pages;
    QList<QPointer<Control>> m_selection;
    QPushButton *m_apply = nullptr;
};
