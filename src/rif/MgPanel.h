#pragma once

#include "controls/form/StoredValues.h"
#include "rif/OperationRows.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class FormHost;
class OperationGrids;
class OptionButton;
class StoredQuantity;
class TabStrip;
class zebGrid;
class zebLabel;
class zebText;
namespace db {
class Recordset;
}

// What tells the MG modules apart: where the module row and its operation rows live,
// the description colour and the help topic.
struct MgPanelSpec
{
    QString moduleKey;             // key of the module row: "mrID", "mvID", "msrID"
    OperationTable operations;     // {"RecRif", "mrID", "rrID"}, {"RecModVfu", "mvID", "rmvID"}, ...
    OleColor descriptionColour;    // fore colour of the operation descriptions
    int helpContext = 0;           // given to the three grids
};

// The operations panel of an MG module, on controls of the form's definition: the
// tab strip `ts` with "Recupero", "Smaltimento", "Smaltimento art. 191" and
// "Giacenza al 31/12" over the panels zblPan(0)-zblPan(3); the grids zbg(0)-zbg(2)
// (Codici lists 1, 2 and 2, Posizione 1-3); the landfill frames frmDep(0) and
// frmDep(1) with zbt(0)/optDisc(0-2) and zbt(1)/opt191(0-2); Frame1 with zbt(2).
// The header quantities are in tonnes: written with unit 2, classes 1-3.
//
// The form owns the module recordset and the buttons; a change made by the user in a
// box, a cell or an option raises modificato(), never one made while loading.
class MgPanel : public QObject
{
    Q_OBJECT
public:
    MgPanel(FormHost &host, const MgPanelSpec &spec, QObject *parent = nullptr);
    ~MgPanel() override;

    const MgPanelSpec &spec() const { return m_spec; }
    OperationGrids &griglie() const { return *m_griglie; }
    TabStrip *ts() const;
    zebLabel *zblPan(int i) const;
    zebGrid *zbg(int i) const;
    zebLabel *frmDep(int i) const;
    zebText *zbt(int i) const;
    OptionButton *optDisc(int i) const;
    OptionButton *opt191(int i) const;

    // Fills the grids from Codici and gives them the help topic; false with the
    // reason on a database error.
    bool riempi(ErrorInfo &error);
    // The tab strip across `width` at its design top; the panels below it down to
    // `bottom`, the first grid filling its panel, the landfill frames 4 pixels above
    // their panel's bottom with their grid above them less 4 pixels (twips).
    void disponi(int width, int bottom);

    // Shows the module row on which `rs` stands with its operation rows, or an
    // empty module when `rs` has no current row: every grid row 0 "Kg", header 0,
    // first options. Changes nothing in the modified state. False with the reason
    // when the operation rows could not be read.
    bool mostra(const db::Recordset &rs, ErrorInfo &error);
    // Writes the header into the current (edited or added) row of `rs`; a quantity
    // box the user has not changed writes back the value stored.
    void scriviTestata(db::Recordset &rs) const;
    // Saves in one transaction: for `idModulo` 0 a row added to `rs` and completed
    // by `nuovaRiga` (parent key, tipoMod, code), the header, the row, the operation
    // rows. True when written, `idModulo` then the row's key. False when the database
    // refused: everything rolled back, `rs` back to its rows as read, `idModulo` as it was.
    bool scrivi(db::Recordset &rs, qint64 &idModulo, const std::function<void(db::Recordset &)> &nuovaRiga,
                ErrorInfo &error);

    int tabCorrente() const { return m_tabCorrente; }
    // Back to "Recupero" when another tab is shown.
    void selezionaPrimoTab();
    bool inCaricamento() const { return m_inCaricamento; }

signals:
    void modificato();

private:
    void tsClick();
    static int classe(const QList<OptionButton *> &options);

    FormHost &m_host;
    const MgPanelSpec m_spec;
    std::unique_ptr<OperationGrids> m_griglie;
    QList<StoredQuantity *> m_testata; // the header quantities zbt(0)-zbt(2)
    int m_tabCorrente = 0;
    bool m_inCaricamento = false;
};
