/*
 * Drives the export dialog in two steps. Page 1 collects either one declaration, through the
 * "Lista" dialog (m_saID, m_codFisc), or a province sigla resolved to a chamber code (m_cciaa).
 * "Procedi" then runs the verification, which fills the counts on page 2. Page 2 asks for a file
 * and hands the chosen code to the EsportazioneRun, whose signals move the progress bar. The run's
 * page cache is prepared before verification and released whenever the dialog returns to page 1,
 * closes, or the verification leaves nothing to export.
 */
#include "exchange/expForm.h"

#include "app/core/Lookups.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/QuvClass.h"
#include "controls/Label/Label.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString CaptionChiudi = QStringLiteral("Chiudi");
const QString CaptionAnnulla = QStringLiteral("Annulla");

// Indices into the zbb button array, in the order the dialog's controls are numbered, used by
// zbbClick.
enum { Lista, Procedi, Chiudi1, Torna, Estrai, Chiudi2 };

// For example, n = 3 gives "3" followed by molte, so molte must start with its own space; zero or
// a negative count gives nessuna.
QString conteggio(int n, const QString &nessuna, const QString &una, const QString &molte)
{
    if (n <= 0)
        return nessuna;
    if (n == 1)
        return una;
    return QString::number(n) + molte;
}

} // namespace

expForm::expForm(QWidget *parent)
    : FixedDialog(parent, false)
{
    setOnlyButtonsClose();
    m_host.load(QStringLiteral(":/forms/expForm.form"));
    setFixedSize(size());

    // Opening: nothing chosen; page 2 lies hidden on page 1's place.
    m_saID = 0;
    m_codFisc.clear();
    m_cciaa = 0;
    // Both pages sit at the same place; only their visibility switches between selection and
    // export.
    pag(1)->Move(pag(0)->Left(), pag(0)->Top());
    pag(1)->setVisible(false);
    QDir().mkdir(cartellaEsportazioni()); // a failure shows in the Save dialog

    for (OptionButton *o : m_host.array<OptionButton>(QStringLiteral("optExp")))
        connect(o, &OptionButton::Click, this, [this, i = o->index()] { optExpClick(i); });
    // zbt(0) and zbt(2) keep focus while their text does not match what the control accepts.
    for (int i : {0, 2})
        connect(zbt(i), &Control::Validate, this, [this, i](bool &cancel) {
            bool changed = false;
            if (!zbt(i)->Match(changed))
                cancel = true;
        });
    // Remembering the sigla on entry lets siglaValidate skip the lookup when the text was not
    // changed.
    connect(zbt(1), &Control::GotFocus, this, [this] { m_siglaAlFocus = zbt(1)->Text(); });
    connect(zbt(1), &Control::Validate, this, &expForm::siglaValidate);
    for (zebButton *b : m_host.array<zebButton>(QStringLiteral("zbb")))
        connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });

    // A count of zero leaves the maximum that eseguiEsportazione set from the verification, which
    // is at least 1.
    connect(&m_run, &EsportazioneRun::selezionate, this, [this](int count) {
        if (count > 0)
            pb()->setMax(count);
    });
    // Each started declaration sets the bar to its ordinal, so the bar reaches its maximum as the
    // last one begins.
    connect(&m_run, &EsportazioneRun::dichiarazioneIniziata, this, [this](int n) { pb()->setValue(n); });
}

expForm::~expForm() = default;

zebLabel *expForm::pag(int i) const
{
    return m_host.control<zebLabel>(QStringLiteral("pag"), i);
}

zebText *expForm::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *expForm::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

OptionButton *expForm::optExp(int i) const
{
    return m_host.control<OptionButton>(QStringLiteral("optExp"), i);
}

OptionButton *expForm::optInc(int i) const
{
    return m_host.control<OptionButton>(QStringLiteral("optInc"), i);
}

Label *expForm::labDic(int i) const
{
    return m_host.control<Label>(QStringLiteral("labDic"), i);
}

Label *expForm::labStatus() const
{
    return m_host.control<Label>(QStringLiteral("labStatus"));
}

ProgressBar *expForm::pb() const
{
    return m_host.control<ProgressBar>(QStringLiteral("pb"));
}

QString expForm::cartellaEsportazioni()
{
    return quvClass->Path() + QStringLiteral("Esportazioni");
}

void expForm::optExpClick(int index)
{
    // Click also fires for an option being cleared; only the one that became selected acts.
    if (!optExp(index)->Value())
        return;
    // Option 1 exports by province, so the single-declaration choice is dropped; any other option
    // exports one declaration and forgets the chamber.
    if (index == 1) {
        zbt(0)->setValue(QString());
        zbt(1)->setEnabled(true);
        zbb(Lista)->setEnabled(false);
        m_saID = 0;
        m_codFisc.clear();
    } else {
        zbt(1)->setValue(QString());
        zbt(2)->setValue(QString());
        zbt(1)->setEnabled(false);
        zbb(Lista)->setEnabled(true);
        m_cciaa = 0;
    }
}

void expForm::siglaValidate(bool &cancel)
{
    bool changed = false;
    // The mask check comes first, so a malformed sigla keeps focus before any lookup.
    if (!zbt(1)->Match(changed)) {
        cancel = true;
        return;
    }
    // The sigla is only required when exporting by province.
    if (!optExp(1)->Value())
        return;
    const QString sigla = zbt(1)->Text().trimmed();
    if (sigla.isEmpty()) {
        cancel = msgInfo(QStringLiteral("Attenzione, sigla provincia richiesta"));
        return;
    }
    if (sigla == m_siglaAlFocus)
        return;
    QString compSigla, compDesc;
    // cciaaDaSigla returns 0 for an unknown sigla; otherwise it also gives the sigla and province
    // name as stored, which replace what was typed.
    m_cciaa = cciaaDaSigla(sigla, compSigla, compDesc);
    if (m_cciaa != 0) {
        zbt(1)->setValue(compSigla);
        zbt(2)->setValue(compDesc);
        m_siglaAlFocus = compSigla;
    } else {
        zbt(2)->setValue(QString());
        // An unknown sigla empties the province name and keeps focus in the field.
        cancel = true;
    }
}

void expForm::zbbClick(int index)
{
    switch (index) {
    case Lista:
        // The list opens on the current choice, or on quvClass->Sa1ID when nothing has been chosen
        // yet.
        if (modalClass->showDichiarazioni(m_saID != 0 ? int(m_saID) : quvClass->Sa1ID, m_codFisc)) {
            m_saID = modalClass->Key.toLongLong();
            m_codFisc = nullToStr(modalClass->Codice);
            zbt(0)->setValue(nullToStr(modalClass->ragioneSociale));
        }
        break;
    case Procedi:
        verificaPerEsportazione();
        break;
    case Torna:
        m_run.rilasciaCache();
        pag(0)->setVisible(true);
        pag(1)->setVisible(false);
        zbb(Procedi)->SetFocus();
        break;
    case Estrai:
        if (scegliFileEsportazione())
            eseguiEsportazione();
        break;
    // While the run is going, this button reads "Annulla" and only asks for cancellation;
    // otherwise it falls through and closes like page 1's "Chiudi".
    case Chiudi2:
        if (m_run.running()) {
            m_run.richiediAnnullamento();
            break;
        }
        [[fallthrough]];
    case Chiudi1:
        m_run.rilasciaCache();
        closeByButton();
        break;
    }
}

void expForm::verificaPerEsportazione()
{
    const bool singola = optExp(0)->Value();
    // A zero code means nothing chosen for the selected mode.
    const qint64 code = singola ? m_saID : m_cciaa;
    if (code == 0) {
        if (singola) {
            msgInfo(QStringLiteral("Attenzione, selezionare una dichiarazione tramite il bottone 'Lista'"));
            zbt(0)->SetFocus();
        } else {
            msgInfo(QStringLiteral("Attenzione, inserire sigla della provincia"));
            zbt(1)->SetFocus();
        }
        return;
    }
    // The export's page cache from the verification on: the writing finds there
    // the pages the verification read.
    m_run.preparaCache();
    // Mode 2 verifies the single declaration and mode 1 verifies the whole chamber; optInc(1) is
    // passed through as the verification's last argument.
    modalClass->showVerifica(singola ? 2 : 1, int(code), optInc(1)->Value());
    // With no exportable declaration, "Estrai" stays disabled, so the cache would not be used and
    // is freed now.
    if (!modalClass->Status || modalClass->checkOk == 0)
        m_run.rilasciaCache();
    if (!modalClass->Status) {
        // A run ended by a database error has shown its own message.
        if (!modalClass->checkErrore)
            msgInfo(QStringLiteral("Operazione annullata dall'utente."));
        return;
    }
    const int ok = modalClass->checkOk;
    const int ko = modalClass->checkKo;
    labDic(0)->setCaption(conteggio(ok, QStringLiteral("Nessuna dichiarazione esportabile"),
                                    QStringLiteral("Una dichiarazione esportabile"),
                                    QStringLiteral(" dichiarazioni esportabili")));
    // Page 2 can only extract when at least one declaration passed.
    zbb(Estrai)->setEnabled(ok > 0);
    labDic(1)->setCaption(conteggio(ko, QStringLiteral("Nessuna dichiarazione non esportabile"),
                                    QStringLiteral("Una dichiarazione non esportabile perchè errata"),
                                    QStringLiteral(" dichiarazioni non esportabili perchè errate")));
    // A marking that failed says why its count is short.
    m_marcatura = modalClass->checkMarcatura;
    labStatus()->setCaption(m_marcatura);
    pb()->setValue(0);
    pag(1)->setVisible(true);
    pag(0)->setVisible(false);
}

bool expForm::scegliFileEsportazione()
{
    // The proposed name is "Quv" followed by the declaration year and ".000", placed in the
    // exports folder.
    const QString nome = QStringLiteral("Quv%1.000").arg(quvClass->AnnoDichiarazione());
    const QStringList filtri{QStringLiteral("Esportazione QUV (") + nome + QLatin1Char(')'),
                             QStringLiteral("Tutti i files .000 (*.000)"), QStringLiteral("Tutti i files (*.*)")};
    const QString path = ui::saveFileName(this, QStringLiteral("Salva file esportazione dichiarazioni Quv"),
                                          cartellaEsportazioni() + QLatin1Char('/') + nome, filtri,
                                          QStringLiteral("000"), ui::ReadOnlyFile::Refused);
    // The folder must exist: a name in a missing one is no choice.
    if (path.isEmpty() || !QFileInfo(path).absoluteDir().exists())
        return false;
    // m_path is kept for the run and for the result message.
    m_path = path;
    return true;
}

void expForm::eseguiEsportazione()
{
    setHourglass(true);
    // Focus goes to the button that becomes "Annulla", and "Torna" and "Estrai" are disabled, so
    // the run can only be cancelled until esegui returns.
    zbb(Chiudi2)->SetFocus();
    zbb(Torna)->setEnabled(false);
    zbb(Estrai)->setEnabled(false);
    zbb(Chiudi2)->setCaption(CaptionAnnulla);
    // The verification's count is the first estimate of the total; the selezionate signal may
    // replace it.
    pb()->setMax(qMax(modalClass->checkOk, 1));
    pb()->setValue(0);
    labStatus()->setCaption(QString());

    const bool singola = optExp(0)->Value();
    // A single export passes the declaration id and chamber 0; a province export passes id 0 and
    // the chamber code.
    const EsportazioneRun::Esito esito = m_run.esegui(m_path, singola ? m_saID : 0, singola ? 0 : m_cciaa);
    labStatus()->setCaption(esitoText(esito));

    // "Estrai" stays disabled afterwards: another extraction needs a return to page 1 and a new
    // verification.
    zbb(Chiudi2)->setCaption(CaptionChiudi);
    zbb(Torna)->setEnabled(true);
    setHourglass(false);
}

// Cancelled, failed and unregistered runs return their text at once; only completed and empty runs
// get the list of excluded declarations appended, one per line.
QString expForm::esitoText(EsportazioneRun::Esito esito) const
{
    QString text;
    switch (esito) {
    case EsportazioneRun::Esito::Terminata:
        text = QStringLiteral("Esportazione terminata. Le dichiarazioni sono state esportate nel file:\r") + m_path;
        break;
    case EsportazioneRun::Esito::Annullata:
        return QStringLiteral("Esportazione annullata dall'utente");
    case EsportazioneRun::Esito::Vuota:
        text = QStringLiteral("Nessuna dichiarazione esportata: il file non è stato scritto.");
        if (!m_marcatura.isEmpty())
            text += QLatin1Char('\r') + m_marcatura;
        break;
    case EsportazioneRun::Esito::Errore:
        return m_run.lastError();
    case EsportazioneRun::Esito::NonRegistrata:
        return QStringLiteral("Il file è stato scritto, ma l'esportazione non è stata registrata: ") + m_run.lastError()
               + QLatin1Char('\r') + m_path + QStringLiteral("\rle dichiarazioni non risultano esportate.");
    }
    for (const EsportazioneRun::Esclusa &e : m_run.escluse())
        text += QStringLiteral("\rNon esportata: ") + e.codFisc + QStringLiteral(" ") + e.ragSoc + QStringLiteral(", ")
                + e.motivo;
    return text;
}
