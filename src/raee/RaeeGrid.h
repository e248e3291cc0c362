#pragma once

#include "platform/db/StoredValue.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class zebGrid;
class zebLabel;
struct ErrorInfo;
struct RaeeKind;
namespace db {
class Connection;
class Recordset;
}

// One waste grid of a WEEE card with its message bar: the rows of the card's code
// list (headings, code rows, one entry row per Posizione), the stored RecRaee rows
// shown in them, the extra codes typed or picked, and the save of its rows.
//
// Row ids: heading 0; code row its codNumb; entry row 100 x Posizione + 99 with
// "[nuovo]"; added row 100 x Posizione + 90. Data columns: 1 code, 2 description,
// 3 quantity, 4 unit.
class RaeeGrid : public QObject
{
    Q_OBJECT
public:
    static constexpr int ColCodice = 1, ColDesc = 2, ColQta = 3, ColUmi = 4;

    struct Card
    {
        std::function<void()> segnaModificato;
        std::function<void()> apriAlbero;   // the waste-code tree (Insert on an entry row)
    };

    // `filtro` narrows the stored rows of the card to this grid's Posizione range
    // (a fixed SQL condition, e.g. " AND Posizione < 3").
    RaeeGrid(zebGrid *grid, zebLabel *messaggi, const RaeeKind &kind, QString filtro, Card card,
             QObject *parent = nullptr);

    zebGrid *grid() const { return m_grid; }
    zebLabel *zblMess() const { return m_mess; }

    // Display: empties the grid, then takes the code list's rows in order, then the
    // stored rows of the card (a row it cannot show is remembered and kept at saving).
    void svuota();
    void aggiungiRigaLista(int codNumb, const QVariant &codAlfa, const QVariant &codDesc, const QVariant &rifDesc);
    // Row 3, quantity column (a grid with fewer rows keeps its row).
    void cellaIniziale();
    // `rs` optimistic, for the save to compare with the row as stored.
    void mostraRigaSalvata(const db::Recordset &rs);

    int aggiungiRigaNuovo(int position, int rowId);
    int cercaRigaRifiuto(int posizione, const QString &code) const;
    int inserisciRigaRifiuto(int posizione);
    // Whether any row of the grid (code row or added row) shows the code.
    bool mostraCodice(const QString &code) const;

    // Writes the grid's rows for card `srID` inside the caller's transaction; the codes
    // of the stored rows it deleted because the grid no longer holds them go into
    // `rimossi`, each after ";". A stored row it updates or deletes must be as the grid
    // loaded it (quantity and unit as stored), and the row of a grid row the user
    // changed must still be there: else false with db::rowChangedError. False with
    // `error` on a database error.
    bool salvaRigheRifiuti(db::Connection &cnn, qint64 srID, QString &rimossi, ErrorInfo &error);
    // The caller's transaction committed: what was written counts as loaded.
    void salvataggioRiuscito();

    QString hint() const;

private:
    using Chiave = QPair<int, QString>;   // Posizione, code
    using Valori = QPair<QString, QString>; // quantity and unit texts
    // A stored row shown: its texts, its rsrID, its qta and Umi as stored.
    struct Caricata
    {
        Valori valori;
        qint64 id = 0;
        QList<db::StoredValue> stored;
    };
    static QList<db::StoredValue> comeSalvata(const db::Recordset &rs);

    void aggiornaMessaggio();
    bool rimovibile(int row) const;
    bool rigaNuovo(int row) const;
    QString codice(int row) const;
    Valori valori(int row) const;
    void requestEdit(bool &cancel, int &keyAscii, QVariant &valore);
    void validateEdit(bool &cancel, QVariant &valore);
    void validaCodice(bool &cancel, QVariant &valore);
    void requestDelete(bool &cancel);
    void keyPress(int &keyAscii);
    void keyUp(int &keyCode, int &shift);

    zebGrid *m_grid;
    zebLabel *m_mess;
    const RaeeKind &m_kind;
    QString m_filtro;
    Card m_card;
    QVariant m_valorePrecedente;
    // The stored rows as shown (or last written); a row the user left as it was is not
    // rewritten, whatever its cells can hold.
    QHash<Chiave, Caricata> m_caricate;
    QHash<Chiave, Caricata> m_scritte;
    // Stored rows (rsrID) the display skipped: a code missing from Rifiuti, a Posizione
    // without an entry row, a code already shown. The save leaves them alone.
    QSet<qint64> m_saltate;
};
