/*
 * Sets up module TE-SP as a list module over the card's ModRif rows of tipoMod 3, each listed by
 * tax code and name. A Trasportatori entry without a quantity box fills and saves the rows.
 */
#include "rif/TE_SP.h"

namespace {

const ListModuleSpec Spec = [] {
    ListModuleSpec s;
    s.tipoMod = 3;
    s.definition = QStringLiteral(":/forms/TE_SP.form");
    s.caption = QStringLiteral("Modulo TE-SP");
    s.query = QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND tipoMod = 3) ORDER BY mrID");
    s.columns[0] = {QStringLiteral("Codice fiscale"), 2700};
    s.columns[1] = {QStringLiteral("Ragione sociale"), 4000};
    s.columns[2] = {QStringLiteral("N°"), 750};
    // Column 2, the narrow "N°" column, is the one fitted to the list's width.
    s.fittedColumn = 2;
    // Indices of the part's zbb buttons. Index 0 is not used here because Trasportatori takes it
    // as the registry button.
    s.save = 1;
    s.nuovo = 2;
    s.elimina = 3;
    s.chiudi = 4;
    return s;
}();

} // namespace

int TE_SP::idModulo = 0;

TE_SP::TE_SP(QWidget *parent)
    : ListModule(parent, Spec, TE_SP::idModulo), m_trasportatori(new Trasportatori(part(), false))
{
    // collega comes after apri because it reaches the boxes of the loaded form through the part's
    // host.
    apri(*m_trasportatori);
    m_trasportatori->collega();
}
