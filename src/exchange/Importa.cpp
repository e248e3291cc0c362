/*
 * Runs the import dialog: the user picks an exported declarations file, CheckedLines verifies it
 * line by line, and only a file that passes to its end enables the button that hands it to
 * ImportRun. Every button click goes through zbbClick. Both the check and the import pump the
 * event queue, so m_busy makes other clicks, done() and the close box be refused meanwhile, while
 * m_running lets button 2 set m_cancel. ImportRun reports back through onCounters and salvaDitta,
 * set in the constructor, and through onLine, set for each import.
 */
#include "exchange/Importa.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "controls/Label/Label.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "app/core/EventPump.h"
#include "exchange/ImportCheck.h"
#include "exchange/ImportRun.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>

namespace {

const OleColor Rosso{0x000000FF};
const OleColor BluScuro{0x00400000};

const QString Chiudi = QStringLiteral("Chiudi");
const QString Annulla = QStringLiteral("Annulla");

// The declaration year, used for the default file name, the frame caption and both the check and
// the import.
int anno()
{
    return quvClass->AnnoDichiarazione();
}

QString nomePredefinito()
{
    // For a year of 2023 this gives "Quv2023.000".
    return QStringLiteral("Quv%1.000").arg(anno());
}

} // namespace

Importa::Importa(QWidget *parent)
    : FixedDialog(parent, true, Centre::Screen),
      pumpEveryMs(EventPump::IntervalMs),
      m_run(std::make_unique<ImportRun>(dbClass->quvCnn, anno()))
{
    // The dialog starts with ImportRun's own commit interval. eseguiImportazione hands the public
    // field back before every run, so a change to it takes effect on the next import.
    commitEveryMs = m_run->commitEveryMs;
    m_host.load(QStringLiteral(":/forms/Importa.form"));
    setFixedSize(size());

    zbb(0)->setPicture(Picture::fromPixmap(pictures::img32(1)));
    Frame1(0)->setCaption(Frame1(0)->Caption() + QStringLiteral(" (Quv%1.000)").arg(anno()));
    m_folder = quvClass->Path() + QStringLiteral("Esportazioni");
    QDir().mkpath(m_folder); // a folder that cannot be made is no obstacle

    // Field 2 shows the declarations imported, field 3 those skipped.
    m_run->onCounters = [this](int imported, int skipped) {
        zbt(2)->setValue(imported);
        zbt(3)->setValue(skipped);
    };
    // Each firm the run must save is copied field by field into modalClass, whose salvaDitta does
    // the saving. Its result goes back to ImportRun.
    m_run->salvaDitta = [](const ImportRun::Ditta &d, int completa) {
        modalClass->CodiceFiscale = d.codFisc;
        modalClass->ragioneSociale = d.ragSoc;
        modalClass->istatProvincia = d.prvIstat;
        modalClass->istatComune = d.comIstat;
        modalClass->via = d.via;
        modalClass->civico = d.civico;
        modalClass->cap = d.cap;
        return modalClass->salvaDitta(completa);
    };
    // i is captured by value, so each button keeps its own index: 0 chooses and checks, 1 imports,
    // 2 closes or cancels.
    for (int i = 0; i < 3; ++i)
        connect(zbb(i), &zebButton::Click, this, [this, i] { zbbClick(i); });
}

Importa::~Importa() = default;

zebText *Importa::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *Importa::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

zebLabel *Importa::Frame1(int i) const
{
    return m_host.control<zebLabel>(QStringLiteral("Frame1"), i);
}

Label *Importa::labVer() const
{
    return m_host.control<Label>(QStringLiteral("labVer"));
}

Label *Importa::lbl(int i) const
{
    return m_host.control<Label>(QStringLiteral("lbl"), i);
}

ProgressBar *Importa::pb() const
{
    return m_host.control<ProgressBar>(QStringLiteral("pb"));
}

void Importa::zbbClick(int index)
{
    // While a file is checked or imported only "Annulla" is honoured.
    if (index == 2 && m_running) {
        m_cancel = true;
        return;
    }
    // A click can arrive while a check or an import pumps events. Anything but the cancel above is
    // dropped until they end.
    if (m_busy)
        return;
    switch (index) {
    case 0:
        if (scegliFileImport())
            verificaFileImport();
        break;
    case 1:
        eseguiImportazione();
        break;
    // Button 2 when idle: reject() reaches done(), which empties the run's cache.
    default:
        reject();
    }
}

bool Importa::scegliFileImport()
{
    // The first time, the dialog opens on the export folder with the default name; afterwards it
    // opens on the last file chosen.
    if (m_fileName.isEmpty())
        m_fileName = m_folder + QLatin1Char('/') + nomePredefinito();
    const QString nome = nomePredefinito();
    const QString chosen = ui::openFileName(this, QStringLiteral("Apri file dichiarazioni Quv esportate"), m_fileName,
                                            {QStringLiteral("Esportazione QUV (%1)").arg(nome),
                                             QStringLiteral("Tutti i files .000 (*.000)"),
                                             QStringLiteral("Tutti i files (*.*)")});
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    m_chosen = chosen;
    return true;
}

void Importa::esitoVerifica(int faultLine)
{
    // faultLine 0 means the file passed. Any other value is the line where the check stopped,
    // shown in the caption.
    labVer()->setForeColor(faultLine == 0 ? BluScuro : Rosso);
    labVer()->setCaption(faultLine == 0
                             ? QStringLiteral("Il file selezionato è un'esportazione QUV")
                             : QStringLiteral("Il file selezionato NON è un'esportazione QUV (riga n. %1)").arg(faultLine));
}

// The counters stay as the run left them.
void Importa::interrotta()
{
    labVer()->setForeColor(Rosso);
    labVer()->setCaption(QStringLiteral("Importazione interrotta per errore"));
}

void Importa::verificaFileImport()
{
    // Set before anything else, so events pumped below can neither start another action nor close
    // the dialog.
    m_busy = true;
    const bool wasBusy = setHourglass(true);
    pb()->setValue(0);
    // Import stays disabled unless this check reaches the end of the file.
    zbb(1)->setEnabled(false);
    zbt(0)->setValue(m_chosen);
    for (int i = 1; i <= 3; ++i)
        zbt(i)->setValue(0);
    labVer()->setForeColor(Rosso);
    labVer()->setCaption(QStringLiteral("Verifica del file in corso...."));
    // Painted now because the loop below lets events through only when the pump is due.
    labVer()->repaint();

    QFile file(m_chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        labVer()->setCaption(QStringLiteral("Errore apertura file."));
    } else {
        CheckedLines lines(&file, anno());
        CheckedLines::Step step = lines.header();
        if (step == CheckedLines::Step::Line)
            pb()->setMax(lines.rules().total());
        QApplication::processEvents();
        QByteArray line;
        int shown = 0;
        // The bar and the count are brought up to date when the events are pumped
        // and once more at the end.
        auto show = [&] {
            pb()->setValue(lines.rules().lineCount());
            if (lines.rules().declarations() != shown) {
                shown = lines.rules().declarations();
                zbt(1)->setValue(shown);
            }
        };
        EventPump pump(pumpEveryMs);
        while (step == CheckedLines::Step::Line) {
            step = lines.next(line);
            // UI updates and event pumping happen only when pumpEveryMs has elapsed, not for every
            // line.
            if (pump.due()) {
                show();
                QApplication::processEvents();
            }
        }
        show();
        if (step == CheckedLines::Step::Error) {
            labVer()->setCaption(QStringLiteral("Errore apertura file."));
        } else {
            // Only End counts as a pass; otherwise the line rules() recorded is shown. Import is
            // enabled only in the first case.
            esitoVerifica(step == CheckedLines::Step::End ? 0 : lines.rules().faultLine());
            zbb(1)->setEnabled(step == CheckedLines::Step::End);
        }
        file.close();
    }
    pb()->setValue(0);
    setHourglass(wasBusy);
    m_busy = false;
}

void Importa::eseguiImportazione()
{
    // zbt(0) holds the file the last check accepted, since Import is enabled only after a pass. A
    // file that no longer opens ends the call here with nothing changed.
    QFile file(zbt(0)->Text());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Cleared so an Annulla from an earlier run does not stop this one.
    m_cancel = false;
    m_busy = m_running = true;
    zbb(2)->setCaption(Annulla);
    // Import stays disabled after the run until a new check passes.
    zbb(1)->setEnabled(false);
    int lastLine = 0;
    EventPump pump(pumpEveryMs);
    m_run->onLine = [&](int line) {
        lastLine = line;
        if (pump.due()) {
            if (line > 1)
                pb()->setValue(line - 1);
            QApplication::processEvents();
        }
        return !m_cancel;
    };
    m_run->commitEveryMs = commitEveryMs;
    const ImportRun::Result r = m_run->run(&file);
    m_run->onLine = nullptr;
    if (lastLine > 1)
        pb()->setValue(lastLine - 1);
    switch (r.outcome) {
    case ImportRun::Outcome::FileFault:
        esitoVerifica(r.faultLine);
        break;
    case ImportRun::Outcome::FileError:
        showError(QString(), {qint64(file.error()), QStringLiteral("Errore di lettura del file."), file.fileName()});
        interrotta();
        break;
    case ImportRun::Outcome::DbError:
        // ImportRun may have shown the database error already, so it is not shown twice.
        if (!r.errorShown)
            showError(QString(), r.error);
        interrotta();
        break;
    case ImportRun::Outcome::Completed:
    case ImportRun::Outcome::Cancelled:
        break;
    }
    file.close();
    m_busy = m_running = false;
    zbb(2)->setCaption(Chiudi);
}

void Importa::done(int result)
{
    // Refuses any close while busy, whatever path asked for it. Otherwise the run's cache is
    // emptied before the dialog ends.
    if (m_busy)
        return;
    m_run->svuotaCache();
    QDialog::done(result);
}

void Importa::closeEvent(QCloseEvent *e)
{
    if (m_busy)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// Outside any namespace, as the resource initializer requires.
static void initImportResources()
{
    Q_INIT_RESOURCE(importForms);
}

void registerImportForms()
{
    // The resources come first, because the constructor loads its form from them.
    initImportResources();
    registerForm(FormId::Importa, [](QWidget *parent) { return new Importa(parent); });
}
