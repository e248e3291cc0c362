/*
 * Dialog that runs the declaration check and shows its progress, counts and outcome. When opened
 * stand-alone it waits for the user to pick all declarations, the current one or a province's
 * chamber. When opened for the export it prepares itself and starts a marking run on a short
 * single-shot timer, so the form appears before the work begins. VerificaRun does the checking;
 * its signals drive the progress bar and the count boxes zbt(1) to zbt(4). The outcome is copied
 * into modalClass for the caller.
 */
#include "verify/Verifica.h"

#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Lookups.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/Label/Label.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/WindowFlags.h"

#include <QCoreApplication>

namespace {

const QString CaptionVerifica = QStringLiteral("Verifica");

} // namespace

Verifica::Verifica(QWidget *parent)
    : FixedDialog(parent, false)
{
    setOnlyButtonsClose();
    m_host.load(QStringLiteral(":/forms/Verifica.form"));
    setFixedSize(size());
    m_timer.setSingleShot(true);
    // The delay lets the dialog paint before a blocking run starts.
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &Verifica::timer1Timer);

    for (OptionButton *o : m_host.array<OptionButton>(QStringLiteral("optVer"))) {
        // Each option button's index is captured by value, so optVerClick knows which one was
        // clicked.
        connect(o, &OptionButton::Click, this, [this, i = o->index()] { optVerClick(i); });
        connect(o, &OptionButton::KeyPress, this, [](int &key) { enterToTab(key); });
    }
    connect(chkExp(), &CheckBox::KeyPress, this, [](int &key) { enterToTab(key); });
    // A province code that does not match keeps focus in the field by cancelling validation.
    connect(zbt(0), &zebText::Validate, this, [this](bool &cancel) {
        bool changed = false;
        if (!zbt(0)->Match(changed))
            cancel = true;
    });
    for (zebButton *b : m_host.array<zebButton>(QStringLiteral("zbb")))
        connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });

    connect(&m_run, &VerificaRun::selezionate, this, [this](int count) {
        // With no declarations selected, the bar's maximum is 1 and its value 1, so it shows as
        // complete instead of dividing by zero.
        pb()->setMax(count > 0 ? count : 1);
        pb()->setValue(count > 0 ? 0 : 1);
    });
    connect(&m_run, &VerificaRun::dichiarazioneIniziata, this, [this](int processed) {
        pb()->setValue(processed);
        showCount(1, processed);
    });
    // Level 0, 1 or 2 (correct, to check, wrong) picks the matching counter and writes it to box
    // 2, 3 or 4.
    connect(&m_run, &VerificaRun::dichiarazioneContata, this, [this](int level) {
        const int counts[] = {m_run.corrette(), m_run.daControllare(), m_run.errate()};
        showCount(2 + level, counts[level]);
    });

    // Loading: stand-alone waits for the user; the export's run starts on the first tick.
    if (modalClass->checkMode == -1) {
        formAttivo = FormId::Verifica;
        // Without a current declaration (Sa1ID 0), the single-declaration option cannot be chosen.
        if (quvClass->Sa1ID == 0)
            optVer(1)->setEnabled(false);
    } else {
        preparaVerifica();
        m_timer.start();
    }
}

Verifica::~Verifica() = default;

zebLabel *Verifica::zbl(int i) const
{
    return m_host.control<zebLabel>(QStringLiteral("zbl"), i);
}

zebText *Verifica::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *Verifica::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

OptionButton *Verifica::optVer(int i) const
{
    return m_host.control<OptionButton>(QStringLiteral("optVer"), i);
}

Label *Verifica::Label1(int i) const
{
    return m_host.control<Label>(QStringLiteral("Label1"), i);
}

CheckBox *Verifica::chkExp() const
{
    return m_host.control<CheckBox>(QStringLiteral("chkExp"));
}

ProgressBar *Verifica::pb() const
{
    return m_host.control<ProgressBar>(QStringLiteral("pb"));
}

void Verifica::showCount(int box, int value)
{
    zbt(box)->setValue(value);
    zbt(box)->repaint();
}

void Verifica::optVerClick(int)
{
    zbt(0)->setEnabled(optVer(2)->Value());
}

// Turns the chosen option into a run: mode 1 with a chamber code for a province, mode 2 with the
// current declaration's key, otherwise mode 0 for all. Nothing is marked.
void Verifica::avviaVerifica()
{
    QCoreApplication::processEvents();
    bool includeExported = chkExp()->Value() == 1;
    int mode = 0;
    int code = 0;
    if (optVer(2)->Value()) {
        const QString sigla = zbt(0)->Text().trimmed();
        if (sigla.isEmpty()) {
            msgInfo(QStringLiteral("Attenzione, sigla provincia richiesta."));
            zbt(0)->SetFocus();
            return;
        }
        QString compSigla, compDesc;
        // A code of 0 means the province was not recognized; the text is selected for retyping and
        // no run starts.
        code = cciaaDaSigla(sigla, compSigla, compDesc);
        if (code == 0) {
            zbt(0)->SelectAll();
            zbt(0)->SetFocus();
            return;
        }
        mode = 1;
    } else if (optVer(1)->Value()) {
        mode = 2;
        code = quvClass->Sa1ID;
        // A single declaration is checked even if it has already been exported.
        includeExported = true;
    }
    preparaVerifica();
    verificaDichiarazioni(mode, code, includeExported, false);
}

// Resets the run and the counters and switches the dialog to its "in progress" look before any
// work, then lets the repaint happen.
void Verifica::preparaVerifica()
{
    m_run.preparaVerifica();
    for (int i = 1; i <= 4; ++i)
        zbt(i)->setValue(0);
    pb()->setValue(0);
    zbl(1)->setVisible(false);
    zbl(2)->setVisible(true);
    zbl(0)->setCaption(QStringLiteral("Verifica della/e dichiarazioni in corso, attendere..."));
    zbb(0)->setVisible(false);
    repaint();
    QCoreApplication::processEvents();
}

void Verifica::verificaDichiarazioni(int mode, int code, bool includeExported, bool marking)
{
    const VerificaRun::Esito esito = m_run.verificaDichiarazioni(mode, code, includeExported, marking);
    // The error file is offered only when something was flagged and the report file was written
    // without failure.
    if ((m_run.daControllare() > 0 || m_run.errate() > 0) && !m_run.report().failed()) {
        zbb(0)->setCaption(QStringLiteral("Visualizza errori"));
        zbb(0)->setVisible(true);
    }
    zbb(1)->setCaption(QStringLiteral("Chiudi"));
    switch (esito) {
    case VerificaRun::Esito::Annullata:
        zbl(0)->setCaption(QStringLiteral("Verifica annullata dall'utente"));
        modalClass->Status = false;
        modalClass->checkOk = 0;
        break;
    case VerificaRun::Esito::Errore:
        zbl(0)->setCaption(QStringLiteral("Verifica interrotta per errore"));
        modalClass->checkErrore = true;
        modalClass->Status = false;
        modalClass->checkOk = 0;
        break;
    case VerificaRun::Esito::Terminata:
        zbl(0)->setCaption(QStringLiteral("Verifica della/e dichiarazioni terminata"));
        modalClass->Status = true;
        // A marking that failed counts what it marked.
        modalClass->checkOk = marking ? m_run.marcate() : m_run.corrette() + m_run.daControllare();
        modalClass->checkKo = m_run.errate();
        modalClass->checkMarcatura = m_run.erroreMarcatura().description;
        break;
    }
}

void Verifica::zbbClick(int index)
{
    if (index == 1) {
        // While a run is in progress, Chiudi asks it to stop instead of closing the dialog.
        if (m_run.running()) {
            m_run.richiediAnnullamento();
            return;
        }
        closeByButton();
        return;
    }
    // zbb(0) does double duty: with the caption "Verifica" it starts a run, and after a run its
    // caption becomes "Visualizza errori" and it opens the report file.
    if (zbb(0)->Caption() == CaptionVerifica)
        avviaVerifica();
    else
        mostraDocumento(VerificaReport::fileErrori());
}

void Verifica::timer1Timer()
{
    // The timer is single-shot; stopping it as well keeps the export run from starting twice.
    m_timer.stop();
    verificaDichiarazioni(modalClass->checkMode, modalClass->checkCode, modalClass->checkExp, true);
}

void registerVerifyForms()
{
    // The form's resource must be registered before the factory can load ":/forms/Verifica.form".
    Q_INIT_RESOURCE(verifyForms);
    registerForm(FormId::Verifica, [](QWidget *parent) { return new Verifica(parent); });
}
