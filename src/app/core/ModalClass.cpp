/*
 * Exchanges values between callers and the program's pick lists and dialogs. Each show function
 * clears Status, puts its input into Key, Codice or Cursore, opens the form with showForm (a
 * dialog returns once it has closed) and hands back Status as the form left it. The firm and waste
 * look-ups copy a listRs row into the object's fields, and salvaDitta writes those fields to Ditte
 * when the firm is not there yet.
 */
#include "app/core/ModalClass.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Messages.h"
#include "app/core/Notices.h"
#include "app/core/NullValues.h"
#include "app/core/QuvClass.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"

namespace {

QString text(const QVariant &v)
{
    return nullToStr(v);
}

// A look-up on listRs that found no row: false, with the error shown when the
// query itself failed.
bool notFound()
{
    // No row with no query error is a plain miss and shows nothing.
    const ErrorInfo error = dbClass->listRs.lastError();
    if (error.isError())
        showError(QString(), error);
    return false;
}

} // namespace

bool ModalClass::caricaDitta(const QString &codFisc)
{
    if (!dbClass->listRsOpen(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)"), {codFisc}))
        return notFound();
    db::Recordset &rs = dbClass->listRs;
    CodiceFiscale = rs.value(QStringLiteral("codFisc"));
    ragioneSociale = rs.value(QStringLiteral("ragSoc"));
    istatProvincia = rs.value(QStringLiteral("prvIstat"));
    istatComune = rs.value(QStringLiteral("comIstat"));
    via = rs.value(QStringLiteral("via"));
    civico = rs.value(QStringLiteral("civico"));
    cap = rs.value(QStringLiteral("cap"));
    prefisso = rs.value(QStringLiteral("prefTel"));
    telefono = rs.value(QStringLiteral("telefono"));
    // Closed after every field is copied, freeing the shared listRs.
    rs.close();
    return true;
}

bool ModalClass::getDitta(const QVariant &codFisc)
{
    const QString code = text(codFisc);
    // An empty or null code gives false without a query.
    if (code.isEmpty())
        return false;
    // Always read again: the firm may have been changed or deleted since it was loaded.
    return caricaDitta(code);
}

bool ModalClass::getRifiuto(const QVariant &codRif)
{
    if (!dbClass->listRsOpen(QStringLiteral("SELECT * FROM Rifiuti WHERE (rifCod = ?)"), {text(codRif)}))
        return notFound();
    db::Recordset &rs = dbClass->listRs;
    codiceRifiuto = text(rs.value(QStringLiteral("rifCod")));
    descRifiuto = text(rs.value(QStringLiteral("rifDesc")));
    // Pericoloso is true only for class "P".
    Pericoloso = text(rs.value(QStringLiteral("rifClass"))) == QLatin1String("P");
    return true;
}

bool ModalClass::showDitte(const QVariant &codFisc)
{
    Status = false;
    Key = codFisc;
    // The list may replace Key with the chosen firm; the firm is then loaded from it, and a failed
    // load turns Status false.
    showForm(FormId::Anagrafiche);
    if (Status)
        Status = caricaDitta(text(Key));
    return Status;
}

void ModalClass::showConnect()
{
    Status = false;
    // cambiaForm closes what is open before the connection dialog.
    cambiaForm(FormId::Connetti);
    showForm(FormId::Connetti);
    // A connection without a user name reads it from Setup; still none opens registration.
    if (Status && quvClass->Utente.isEmpty()) {
        auto rs = dbClass->quvRs(QStringLiteral("SELECT RagSoc FROM Setup"), db::LockType::ReadOnly);
        if (rs && rs->isOpen() && !rs->eof())
            quvClass->Utente = text(rs->value(QStringLiteral("ragSoc")));
        if (!quvClass->Utente.isEmpty()) {
            if (showUser)
                showUser(quvClass->Utente);
        } else {
            showRegistra();
        }
    }
    // Called after every attempt, connected or not.
    if (abilitaMenu)
        abilitaMenu();
}

bool ModalClass::showDichiarazioni(int sa1ID, const QString &cFisc)
{
    Status = false;
    Key = sa1ID;
    Codice = cFisc;
    showForm(FormId::ListDic);
    return Status;
}

bool ModalClass::showModuli(const QString &intestazione, db::Recordset &rs)
{
    Status = false;
    // Fewer than two rows give nothing to choose from, and no list opens.
    if (rs.recordCount() < 2) {
        showMessage(QStringLiteral("Lista non disponibile."), ui::MbOk | ui::MbIconInformation);
        return false;
    }
    Codice = intestazione;
    Cursore = &rs;
    cursorBookMark = double(rs.bookmark());
    showForm(FormId::ListMod);
    // Cleared once the list has closed, so no pointer to the caller's recordset is kept.
    Cursore = nullptr;
    return Status;
}

bool ModalClass::showRegCE(const QString &regCod)
{
    Status = false;
    Key = regCod;
    showForm(FormId::ListRegCE);
    return Status;
}

bool ModalClass::showAttEco(const QString &codAttEco)
{
    Status = false;
    Key = codAttEco;
    showForm(FormId::ListAtt);
    return Status;
}

void ModalClass::showRegistra()
{
    Status = false;
    cambiaForm(FormId::Registra);
    showForm(FormId::Registra);
    // The import form opens only after a registration that set Status.
    if (Status)
        showForm(FormId::ImportAnag);
}

void ModalClass::showExport()
{
    Status = false;
    cambiaForm(FormId::Export);
    showForm(FormId::Export);
}

void ModalClass::showVerifica(int modo, int pCodice, bool flagExp)
{
    Status = false;
    // Results of an earlier check are cleared before the forms are closed; the parameters are set
    // after cambiaForm, before the form opens.
    checkErrore = false;
    checkMarcatura.clear();
    cambiaForm(FormId::Verifica);
    checkMode = modo;
    checkCode = pCodice;
    checkExp = flagExp;
    showForm(FormId::Verifica);
}

bool ModalClass::salvaDitta(int completa)
{
    const QString code = text(CodiceFiscale);
    const QVariant exists = dbClass->quvCnn.scalar(QStringLiteral("SELECT codFisc FROM Ditte WHERE (CodFisc = ?)"), {code});
    // A firm already in Ditte is not written again, and the result is true.
    if (exists.isValid())
        return true;
    if (dbClass->quvCnn.lastError().isError())
        return notice::error(QString(), dbClass->quvCnn.lastError());
    QVariantList v{code, ragioneSociale, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    // completa 0 writes code and name only, 1 also the address, 2 and above also the telephone;
    // e.g. 1 leaves prefTel and telefono null.
    if (completa != 0) {
        v[2] = istatProvincia;
        v[3] = istatComune;
        v[4] = via;
        v[5] = civico;
        v[6] = cap;
    }
    if (completa > 1) {
        v[7] = prefisso;
        v[8] = telefono;
    }
    return dbClass->Execute(QStringLiteral("INSERT INTO Ditte (codFisc, ragSoc, prvIstat, comIstat, via, civico, cap, "
                                           "prefTel, telefono) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            v);
}
