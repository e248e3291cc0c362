#include "registry/importAnag.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Lookups.h"
#include "app/core/Messages.h"
#include "app/core/NullValues.h"
#include "app/shell/Pictures.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace {

const QString Annulla = QStringLiteral("Annulla");
const QString Interrompi = QStringLiteral("Interrompi");
const QString Chiudi = QStringLiteral("Chiudi");

// How many refused firms the closing message names.
constexpr int NamedFailures = 10;
// How often a run paints its counts and takes in the user's clicks.
constexpr qint64 PaintEveryMs = 100;

// The previous year's firms; columns are read by position, but the first.
const QString SourceQuery = QStringLiteral("SELECT * FROM Ditte ORDER BY AnCodFisc");
const QString LookupQuery = QStringLiteral("SELECT 1 FROM Ditte WHERE (CodFisc = ?)");

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isWholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    case QMetaType::Double:
        return v.toDouble() == double(v.toLongLong());
    case QMetaType::QString: {
        bool ok = false;
        v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    default:
        return false;
    }
}

// The province and municipality codes to store for an old pair: a code that is not
// a whole number gives (0, 0), as a null does.
std::pair<int, int> codiciComune(const ConversioneComuni &conversione, const QVariant &prv, const QVariant &com)
{
    if ((!isNull(prv) && !isWholeNumber(prv)) || (!isNull(com) && !isWholeNumber(com)))
        return {0, 0};
    return conversione.converti(prv, com);
}

enum class Esito { Presente, Copiata, Rifiutata };

// What the copy needs, prepared once for the whole run: the look-up of a tax code,
// the insert of every column of Ditte, in its order, and the municipality code changes.
struct Copia
{
    db::PreparedStatement lookup{dbClass->quvCnn};
    db::PreparedStatement insert{dbClass->quvCnn};
    ConversioneComuni conversione{dbClass->quvCnn};
    int columns = 0;

    // False when Ditte cannot be read.
    bool prepare()
    {
        db::Recordset rs;
        if (!rs.open(dbClass->quvCnn, QStringLiteral("SELECT * FROM Ditte WHERE 0 = 1")))
            return false;
        columns = rs.fieldCount();
        QStringList names, marks;
        for (int i = 0; i < columns; ++i) {
            names << db::quoteIdentifier(rs.fieldName(i));
            marks << QStringLiteral("?");
        }
        return columns > 0 && lookup.prepare(LookupQuery)
               && insert.prepare(QStringLiteral("INSERT INTO Ditte (%1) VALUES (%2)")
                                     .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    }

    // Copies the source's current firm into Ditte when no firm has its tax code
    // (compared as the column compares, without regard to case). On refusal `reason`
    // tells why.
    Esito copiaDitta(const db::Recordset &src, const QString &codFisc, QString &reason)
    {
        const bool present = lookup.scalar({codFisc}).isValid();
        if (dbClass->quvCnn.lastError().isError()) {
            reason = dbClass->quvCnn.lastError().description;
            return Esito::Rifiutata;
        }
        if (present)
            return Esito::Presente;
        const auto [prv, com] = codiciComune(conversione, src.value(2), src.value(3));
        QVariantList values;
        for (int i = 0; i < columns; ++i)
            values << (i == 2 ? QVariant(prv) : i == 3 ? QVariant(com) : src.value(i));
        if (!insert.execute(values)) {
            reason = dbClass->quvCnn.lastError().description;
            return Esito::Rifiutata;
        }
        return Esito::Copiata;
    }
};

} // namespace

importAnag::importAnag(QWidget *parent)
    : FixedDialog(parent, false)
{
    formAttivo = FormId::ImportAnag;
    m_host.load(QStringLiteral(":/forms/importAnag.form"));
    setFixedSize(size());
    zbb(0)->setPicture(Picture::fromPixmap(pictures::img16(8)));
    zbb(1)->setPicture(Picture::fromPixmap(pictures::img16(2)));
    for (int i = 0; i < 3; ++i)
        zbt(i)->setValue(0);
    connect(zbb(0), &zebButton::Click, this, &importAnag::importaDitte);
    connect(zbb(1), &zebButton::Click, this, &importAnag::zbb1Click);
}

importAnag::~importAnag() = default;

zebText *importAnag::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *importAnag::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

ProgressBar *importAnag::pb() const
{
    return m_host.control<ProgressBar>(QStringLiteral("pb"));
}

void importAnag::zbb1Click()
{
    if (zbb(1)->Caption() == Interrompi) {
        m_cancel = true;
        return;
    }
    reject();
}

bool importAnag::confermaInterruzione()
{
    ui::beep();
    return showMessage(QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro?"),
                       ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2)
           == ui::IdYes;
}

void importAnag::importaDitte()
{
    if (!zbb(0)->Enabled())
        return;
    m_cancel = false;
    setCursor(Qt::WaitCursor);
    zbb(1)->setCaption(Interrompi);
    zbb(1)->SetFocus();
    zbb(1)->setMousePointer(13);
    zbb(0)->setEnabled(false);
    pb()->setMin(0);
    pb()->setValue(0);
    QApplication::processEvents();

    db::Recordset &src = dbClass->listRs;
    Copia copia;
    int letti = 0;
    int copiati = 0;
    QStringList rifiutate;
    // A source with fewer columns than Ditte cannot be copied by position.
    if (!dbClass->oldRsOpen(SourceQuery, true) || !copia.prepare() || src.fieldCount() < copia.columns) {
        showMessage(QStringLiteral("Errore apertura database anagrafiche anno precedente"), ui::MbOk | ui::MbIconError);
    } else {
        if (src.recordCount() == 0) {
            pb()->setMax(10);
            pb()->setValue(10);
        } else {
            pb()->setMax(src.recordCount());
        }
        // The firms copied so far stay when the run is stopped: committed at its end.
        db::Transaction transaction(dbClass->quvCnn);
        QElapsedTimer sincePaint;
        sincePaint.start();
        for (src.moveFirst(); !src.eof(); src.moveNext()) {
            const QString codFisc = nullToStr(src.value(QStringLiteral("AnCodFisc")));
            if (!codFisc.isEmpty()) {
                QString reason;
                switch (copia.copiaDitta(src, codFisc, reason)) {
                case Esito::Copiata:
                    ++copiati;
                    break;
                case Esito::Rifiutata:
                    rifiutate << codFisc + QStringLiteral(": ") + reason;
                    break;
                case Esito::Presente:
                    break;
                }
            }
            ++letti;
            // Painting the counts for every firm would cost more than copying it.
            if (sincePaint.hasExpired(PaintEveryMs)) {
                mostraConteggi(letti, copiati);
                QApplication::processEvents();
                sincePaint.start();
            }
            if (m_cancel) {
                if (confermaInterruzione())
                    break;
                m_cancel = false;
            }
        }
        if (letti > 0)
            mostraConteggi(letti, copiati);
        if (transaction.isActive() && !transaction.commit())
            showError(windowTitle(), dbClass->quvCnn.lastError());
    }
    if (src.isOpen())
        src.close();
    zbb(1)->setCaption(Chiudi);
    zbb(1)->setMousePointer(0);
    unsetCursor();

    if (!rifiutate.isEmpty()) {
        const qsizetype n = rifiutate.size();
        QString text = n == 1 ? QStringLiteral("Attenzione, 1 ditta non importata:")
                              : QStringLiteral("Attenzione, %1 ditte non importate:").arg(n);
        text += QLatin1Char('\n') + rifiutate.mid(0, NamedFailures).join(QLatin1Char('\n'));
        if (n > NamedFailures)
            text += QStringLiteral("\n...");
        showMessage(text, ui::MbOk | ui::MbIconWarning);
    }
}

void importAnag::mostraConteggi(int letti, int copiati)
{
    pb()->setValue(letti);
    zbt(0)->setValue(letti);
    zbt(1)->setValue(copiati);
    zbt(2)->setValue(letti - copiati);
}

void importAnag::done(int result)
{
    formAttivo = FormId::Logo;
    QDialog::done(result);
}

void importAnag::closeEvent(QCloseEvent *e)
{
    // Only the second button closes the dialog (through done(), which sends no
    // close event): the window system's close request does nothing.
    e->ignore();
}


