/*
 * Holds one tab per property page of a control kind. The kind's own pages come first, followed by
 * font, colour and picture pages when the kind has such properties. Every new selection goes to
 * all pages, and Applica is enabled while any page reports Changed. applyChanges checks every
 * page's refusal before applying anything. settleChanges asks the user about pending edits before
 * the selection moves on. Mark changes are passed on only from the tab being shown.
 */
#include "design/PropertyDialog.h"

#include "controls/form/Control.h"
#include "controls/form/PropertyPage.h"
#include "design/StandardPages.h"
#include "platform/ui/MessageBox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Pagine delle proprietà");

// Example: controls named txt1 and txt2 give "txt1, txt2".
QString namesOf(const QList<Control *> &controls)
{
    QStringList names;
    for (Control *c : controls)
        names << c->objectName();
    return names.join(QLatin1String(", "));
}

} // namespace

PropertyDialog::PropertyDialog(const QString &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind)
{
    setWindowTitle(kTitle);
    m_tabs = new QTabWidget(this);
    for (PropertyPages::Maker make : PropertyPages::pagesFor(kind))
        m_pages << make(m_tabs);
    if (const QList<FontProperty> fonts = fontProperties(kind); !fonts.isEmpty())
        m_pages << new StandardFont(fonts, m_tabs);
    if (const QList<ColorProperty> colors = colorProperties(kind); !colors.isEmpty())
        m_pages << new StandardColor(colors, m_tabs);
    if (const QList<PictureProperty> pics = pictureProperties(kind); !pics.isEmpty())
        m_pages << new StandardPicture(pics, m_tabs);
    for (PropertyPage *p : m_pages) {
        // Each page is initialized before it is added as a tab.
        p->Initialize();
        m_tabs->addTab(p, p->Caption());
        connect(p, &PropertyPage::ChangedChanged, this, &PropertyDialog::updateApply);
        // mark() reads the current tab, so a mark change on a hidden page is not passed on.
        connect(p, &PropertyPage::designMarkChanged, this, [this, p] {
            if (m_tabs->currentWidget() == p)
                emit markChanged();
        });
    }
    // Changing tabs changes which page's mark is shown.
    connect(m_tabs, &QTabWidget::currentChanged, this, &PropertyDialog::markChanged);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    m_apply = buttons->addButton(QStringLiteral("Applica"), QDialogButtonBox::ApplyRole);
    ok->setDefault(true);
    // OK closes only after a successful apply; a refusal keeps the dialog open on the refusing
    // page.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (applyChanges())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &PropertyDialog::applyChanges);

    auto *rows = new QVBoxLayout(this);
    rows->addWidget(m_tabs);
    rows->addWidget(buttons);
    // m_apply is null until the buttons exist, so ChangedChanged signals sent while pages are
    // built hit the guard in updateApply.
    updateApply();
}

// Uses the same four sources as the constructor, without building any pages.
bool PropertyDialog::hasPages(const QString &kind)
{
    return !PropertyPages::pagesFor(kind).isEmpty() || !fontProperties(kind).isEmpty()
        || !colorProperties(kind).isEmpty() || !pictureProperties(kind).isEmpty();
}

PropertyPage *PropertyDialog::page(const QString &caption) const
{
    for (PropertyPage *p : m_pages)
        if (p->Caption() == caption)
            return p;
    return nullptr;
}

void PropertyDialog::setSelection(const QList<Control *> &controls)
{
    m_selection.clear();
    for (Control *c : controls)
        m_selection << c;
    // Example: "Pagine delle proprietà - txt1, txt2".
    setWindowTitle(QStringLiteral("%1 - %2").arg(kTitle, namesOf(controls)));
    for (PropertyPage *p : m_pages)
        p->setSelectedControls(controls);
    updateApply();
}

QList<Control *> PropertyDialog::selection() const
{
    return liveControls(m_selection);
}

bool PropertyDialog::settleChanges()
{
    const QList<Control *> shown = selection();
    // There is nothing to ask about when no live control is shown or no page has changed.
    if (shown.isEmpty() || !m_apply->isEnabled())
        return true;
    const int answer = ui::messageBox(QStringLiteral("Applicare le modifiche delle proprietà a %1?").arg(namesOf(shown)),
                                      ui::MbYesNoCancel | ui::MbIconQuestion, kTitle);
    // A refused apply returns false, and the edits stay on the pages.
    if (answer == ui::IdYes)
        return applyChanges();
    // Cancel, or any answer other than Yes or No, keeps the edits and reports false.
    if (answer != ui::IdNo)
        return false;
    setSelection(shown); // dropped: the pages show the controls as they stand
    return true;
}

QRect PropertyDialog::mark() const
{
    // Returns an empty rect when no tab is current or the current tab is not a page.
    auto *page = qobject_cast<PropertyPage *>(m_tabs->currentWidget());
    return page ? page->designMark() : QRect();
}

bool PropertyDialog::applyChanges()
{
    // Every page is checked before any applies, so a refusal leaves all controls untouched. The
    // first refusing page in tab order is shown.
    for (PropertyPage *p : m_pages) {
        if (const QString why = p->refusal(); !why.isEmpty()) {
            m_tabs->setCurrentWidget(p);
            ui::messageBox(why, ui::MbOk | ui::MbIconWarning, kTitle);
            return false;
        }
    }
    for (PropertyPage *p : m_pages)
        p->apply();
    // Refreshes Applica from the pages' Changed flags after applying.
    updateApply();
    return true;
}

void PropertyDialog::updateApply()
{
    if (!m_apply)
        return; // still building
    bool changed = false;
    for (PropertyPage *p : m_pages)
        changed = changed || p->Changed();
    m_apply->setEnabled(changed);
}
