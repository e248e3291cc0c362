/*
 * Main window of the design tool: a FormCanvas in a scroll area, a combo listing the form's
 * controls, File and View menus, and a status line for the selection. Opening reads a definition
 * through DefinitionFile, loads it into the canvas, warns about dropped settings and refills the
 * combo. Saving writes the host's XML back and clears the modified mark, shown as " *" in the
 * title. One PropertyDialog at a time edits controls of a single kind. selectionChanged keeps it
 * in step with the canvas, and settleChanges lets it resolve pending edits before a new file, a
 * close or a change of selection.
 */
#include "design/DesignWindow.h"

#include "controls/form/Control.h"
#include "controls/form/FormHost.h"
#include "design/DefinitionFile.h"
#include "design/FormCanvas.h"
#include "design/PropertyDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

namespace {
const QString kTitle = QStringLiteral("quv-design");
const QStringList kFilters = {QStringLiteral("Definizioni di form (*.form)"), QStringLiteral("Tutti i file (*)")};
} // namespace

DesignWindow::DesignWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // Created without a parent because the scroll area takes ownership of it in setWidget.
    m_canvas = new FormCanvas;
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    setCentralWidget(scroll);
    connect(m_canvas, &FormCanvas::selectionChanged, this, &DesignWindow::selectionChanged);
    // Any canvas edit marks the form unsaved and adds " *" to the title.
    connect(m_canvas, &FormCanvas::modified, this, [this] {
        m_modified = true;
        updateTitle();
    });

    QToolBar *bar = addToolBar(QStringLiteral("Controlli"));
    bar->setMovable(false);
    bar->addWidget(new QLabel(QStringLiteral("Controllo: "), bar));
    m_controls = new QComboBox(bar);
    m_controls->setObjectName(QStringLiteral("cmbControls"));
    m_controls->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_controls->setMinimumContentsLength(24);
    bar->addWidget(m_controls);
    // Each item's data holds its Control pointer; the blank first item holds none, so choosing it
    // clears the selection.
    connect(m_controls, &QComboBox::activated, this, [this](int i) {
        auto *c = m_controls->itemData(i).value<Control *>();
        m_canvas->setSelection(c ? QList<Control *>{c} : QList<Control *>());
    });

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Apri..."), QKeySequence::Open, this, &DesignWindow::chooseAndOpen);
    m_saveAction = file->addAction(QStringLiteral("&Salva"), QKeySequence::Save, this, [this] { save(); });
    file->addAction(QStringLiteral("Salva &con nome..."), this, &DesignWindow::chooseAndSave);
    file->addSeparator();
    file->addAction(QStringLiteral("&Esci"), QKeySequence::Quit, this, &QWidget::close);
    QMenu *view = menuBar()->addMenu(QStringLiteral("&Visualizza"));
    m_pagesAction = view->addAction(QStringLiteral("&Pagine delle proprietà..."), QKeySequence(Qt::SHIFT | Qt::Key_F4),
                                    this, [this] { showProperties(); });
    // The selection's line; a menu's tips show over it for a while.
    m_status = new QLabel(statusBar());
    m_status->setObjectName(QStringLiteral("lblStato"));
    statusBar()->addWidget(m_status, 1);
    resize(900, 650);
    // Run once here so the status line, the pages action and the title start out matching an empty
    // form.
    selectionChanged();
    updateTitle();
}

DesignWindow::~DesignWindow() = default;

bool DesignWindow::open(const QString &path)
{
    QByteArray xml;
    QString error;
    if (!design::readFile(path, &xml, &error)) {
        ui::messageBox(error, ui::MbOk | ui::MbIconError, kTitle);
        return false;
    }
    if (!m_canvas->loadXml(xml, &error)) {
        ui::messageBox(QStringLiteral("Impossibile aprire \"%1\": %2").arg(path, error),
                       ui::MbOk | ui::MbIconError, kTitle);
        return false;
    }
    // The warning only informs; the form opens either way.
    if (const QString warning = design::droppedWarning(*m_canvas->host(), path); !warning.isEmpty())
        ui::messageBox(warning, ui::MbOk | ui::MbIconWarning, kTitle);
    // The dialog's controls belong to the previous form, so it is closed before the new one takes
    // over.
    if (m_dialog)
        m_dialog->close();
    m_path = path;
    m_modified = false;
    fillControlList();
    updateTitle();
    return true;
}

bool DesignWindow::save()
{
    // Without a path, save fails without a message; updateTitle keeps the Save action disabled in
    // that state.
    return m_path.isEmpty() ? false : saveAs(m_path);
}

bool DesignWindow::saveAs(const QString &path)
{
    // No host means no form has been loaded, so there is nothing to write.
    if (!m_canvas->host())
        return false;
    QString error;
    if (!design::writeFile(path, m_canvas->host()->saveXml(), &error)) {
        ui::messageBox(error, ui::MbOk | ui::MbIconError, kTitle);
        return false;
    }
    m_path = path;
    m_modified = false;
    updateTitle();
    return true;
}

void DesignWindow::chooseAndOpen()
{
    if (!settleChanges())
        return;
    const QString path = ui::openFileName(this, QStringLiteral("Apri definizione"), m_path, kFilters);
    if (!path.isEmpty())
        open(path);
}

void DesignWindow::chooseAndSave()
{
    if (!m_canvas->host())
        return;
    QString path = ui::saveFileName(this, QStringLiteral("Salva definizione"), m_path, kFilters, QStringLiteral("form"));
    if (path.isEmpty())
        return;
    // Example: "prova" becomes "prova.form", while "prova.xml" stays as chosen.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".form");
    saveAs(path);
}

bool DesignWindow::settleChanges()
{
    // The pages' edits first: applied, they change the form.
    if (m_dialog && m_dialog->isVisible() && !m_dialog->settleChanges())
        return false;
    if (!m_modified)
        return true;
    // Yes goes on only if the save succeeds, No drops the changes, and Cancel or any other answer
    // keeps the current state.
    const int answer = ui::messageBox(
        QStringLiteral("Salvare le modifiche a \"%1\"?").arg(QFileInfo(m_path).fileName()),
        ui::MbYesNoCancel | ui::MbIconQuestion, kTitle);
    if (answer == ui::IdYes)
        return save();
    return answer == ui::IdNo;
}

void DesignWindow::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps the window open with its unsaved form.
    if (!settleChanges()) {
        e->ignore();
        return;
    }
    if (m_dialog)
        m_dialog->close();
    e->accept();
}

// Gives the kind shared by every selected control, or an empty string when the selection is empty
// or mixes kinds.
QString DesignWindow::selectedKind() const
{
    QString kind;
    for (Control *c : m_canvas->selection()) {
        if (!kind.isEmpty() && c->kind() != kind)
            return QString();
        kind = c->kind();
    }
    return kind;
}

PropertyDialog *DesignWindow::showProperties()
{
    const QString kind = selectedKind();
    if (kind.isEmpty() || !PropertyDialog::hasPages(kind))
        return nullptr;
    // A dialog for another kind is deleted at once rather than closed, so the guarded pointer
    // reads null and a new dialog is built below.
    if (m_dialog && m_dialog->kind() != kind)
        delete m_dialog.data();
    if (!m_dialog) {
        m_dialog = new PropertyDialog(kind, this);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The page's mark shows on the form while the dialog is open.
        connect(m_dialog, &PropertyDialog::markChanged, this, [this] { m_canvas->setMark(m_dialog->mark()); });
        connect(m_dialog, &QDialog::finished, this, [this] { m_canvas->setMark(QRect()); });
        // Tied to the canvas through a captured pointer rather than to this, so the mark is
        // cleared even when the dialog is destroyed without finishing.
        connect(m_dialog, &QObject::destroyed, m_canvas, [canvas = m_canvas] { canvas->setMark(QRect()); });
        // Set only on a new dialog; a reused one is kept up to date by selectionChanged.
        m_dialog->setSelection(m_canvas->selection());
    }
    m_dialog->show();
    m_dialog->raise();
    return m_dialog;
}

void DesignWindow::selectionChanged()
{
    const QList<Control *> selected = m_canvas->selection();
    // When the pages hold edits for other controls, they are settled first; a refusal puts back
    // the selection the dialog shows.
    if (m_dialog && selected != m_dialog->selection() && !m_dialog->settleChanges()) {
        // Kept: back to the controls the pages show.
        m_canvas->setSelection(m_dialog->selection());
        return;
    }
    const QString kind = selectedKind();
    QStringList names;
    for (Control *c : selected)
        names << c->objectName();
    // Without pages the status line says why.
    QString status;
    if (!names.isEmpty()) {
        // Example: controls a and b of kind Label give "a, b (Label)".
        status = QStringLiteral("%1 (%2)").arg(names.join(QLatin1String(", ")), kind.isEmpty() ? QStringLiteral("tipi diversi") : kind);
        if (kind.isEmpty())
            status += QStringLiteral(": le pagine delle proprietà si aprono per controlli di un solo tipo");
        else if (!PropertyDialog::hasPages(kind))
            status += QStringLiteral(": i controlli %1 non hanno pagine delle proprietà").arg(kind);
    }
    m_status->setText(status);
    m_pagesAction->setEnabled(!kind.isEmpty() && PropertyDialog::hasPages(kind));
    // When the action is disabled, hovering it shows the same reason as the status line.
    m_pagesAction->setStatusTip(m_pagesAction->isEnabled() ? QString() : status);
    // The combo shows the first selected control, or the blank item when nothing is selected.
    m_controls->setCurrentIndex(selected.isEmpty() ? 0 : m_controls->findData(QVariant::fromValue(selected.first())));
    if (!m_dialog)
        return;
    // A mixed selection or a different kind closes the dialog.
    if (!kind.isEmpty() && kind == m_dialog->kind()) {
        // The same controls again: the pages keep their edits, and their mark shows.
        if (selected == m_dialog->selection())
            m_canvas->setMark(m_dialog->mark());
        else
            m_dialog->setSelection(selected);
    } else
        m_dialog->close();
}

void DesignWindow::updateTitle()
{
    const QString name = m_path.isEmpty() ? QString() : QFileInfo(m_path).fileName();
    // Example: a modified "a.form" gives the title "a.form * - quv-design".
    setWindowTitle(name.isEmpty() ? kTitle : QStringLiteral("%1%2 - %3").arg(name, m_modified ? QStringLiteral(" *") : QString(), kTitle));
    m_saveAction->setEnabled(!m_path.isEmpty());
}

void DesignWindow::fillControlList()
{
    m_controls->clear();
    // The blank first item stands for no selection, and index 0 is what selectionChanged shows
    // when nothing is selected.
    m_controls->addItem(QString());
    for (Control *c : m_canvas->host()->controls()) {
        m_controls->addItem(QStringLiteral("%1 - %2").arg(FormHost::displayName(c), c->kind()), QVariant::fromValue(c));
    }
    m_controls->setCurrentIndex(0);
}

// Reads back the status line, so its text can be checked from outside the window.
QString DesignWindow::statusText() const
{
    return m_status->text();
}

PropertyDialog *DesignWindow::propertyDialog() const
{
    // Null when no dialog is open, since a closed dialog deletes itself.
    return m_dialog;
}
