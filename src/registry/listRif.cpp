/*
 * Shows the cards of the current declaration in a list docked below the card, on a PickFrame. The
 * constructor loads the form, builds the frame, links its select and close callbacks, docks the
 * window and lays it out. Visualizza shows the window and then fills it from the caller's query.
 * fill records in m_rigaScheda the 1-based row of the caller's own card and passes that row to the
 * frame to preselect. select writes modalClass only for another card, and in every case closes the
 * list.
 */
#include "registry/listRif.h"

#include "app/core/DbClass.h"
#include "app/core/Docking.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "controls/ListView/ListView.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebModule/zebModule.h"
#include "platform/db/Recordset.h"
#include "registry/DockedList.h"
#include "registry/PickFrame.h"

#include <QTreeWidget>

void listRif::Visualizza(const QString &pCaption, int pKey, const QString &pSql, const QVariantList &params)
{
    setWindowTitle(pCaption);
    FormWindow::of(this)->show();
    fill(pKey, pSql, params);
}

listRif::listRif(QWidget *parent)
    : QWidget(parent)
{
    // Status starts false, so closing without a choice reports nothing to the caller.
    modalClass->Status = false;
    m_host.load(QStringLiteral(":/forms/listRif.form"));
    setWindowIcon(QIcon(pictures::img16(5)));
    // The find text is not kept between openings.
    m_frame = new PickFrame(m_host, 0, nullptr);
    // The frame calls select on a choice and unloadList on its close button. Both end by unloading
    // the window.
    m_frame->onSelect = [this](QTreeWidgetItem *row) { select(row); };
    m_frame->onClose = [this] { unloadList(); };
    dock(this, DockKind::List);
    // When the window is closed by any route, the frame gets its closing call.
    FormWindow::of(this)->setQueryUnload([this](bool &, int) { m_frame->closing(); });
    layOut();
}

// "Chiudi" as far from the right edge as "Seleziona" from the left, the find bar up
// to it, the list over the rest; "Codice" shown first.
void listRif::layOut()
{
    const QSize scale = disponiListaAgganciata(this, m_frame->tbb(0), m_frame->fb(), m_frame->tbb(1));
    ListView *lv = m_frame->lv();
    lv->Move(0, lv->Top(), scale.width(), scale.height() - lv->Top());
    lv->addColumn(QStringLiteral("Descrizione rifiuto"), 3000);
    lv->addColumn(QStringLiteral("Codice"), 1200, 2);
    lv->addColumn(QStringLiteral("Pericoloso"), 1200, 2);
    lv->moveColumnToFront(2);
}

void listRif::fill(int pKey, const QString &pSql, const QVariantList &params)
{
    const bool wasBusy = setHourglass(true);
    m_frame->open();
    // Reset before the query, so a caller's card missing from the results leaves 0 and no row is
    // preselected.
    m_rigaScheda = 0;
    ListView *lv = m_frame->lv();
    lv->clear();
    db::Recordset rs;
    QList<ListView::Row> rows;
    if (rs.open(dbClass->quvCnn, pSql, params)) {
        rows.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant key = rs.value(0);
            // A rifClass of "P" shows "si" in the "Pericoloso" column. Any other class, null
            // included, shows a blank.
            const QString danger = nullToStr(rs.value(QStringLiteral("rifClass"))) == QLatin1String("P")
                                       ? QStringLiteral("si")
                                       : QStringLiteral(" ");
            // The row key is 'K' followed by the card's key (column 0 of the query). select strips
            // the 'K' again.
            rows << ListView::Row{QLatin1Char('K') + nullToStr(key), nullToStr(rs.value(QStringLiteral("rifDesc"))),
                                  {nullToStr(rs.value(QStringLiteral("rifCod"))), danger}, QString()};
            if (key.isValid() && key.toLongLong() == pKey)
                m_rigaScheda = int(rows.size());
        }
        rs.close();
    }
    lv->addRows(rows);
    adattaColonna(lv->view(), 1, 0, false, 0);
    // "Seleziona" is disabled on an empty list.
    m_frame->tbb(0)->setEnabled(lv->count() > 0);
    m_frame->filled(m_rigaScheda > 0 ? lv->item(m_rigaScheda - 1) : nullptr);
    setHourglass(wasBusy);
}

void listRif::select(QTreeWidgetItem *row)
{
    ListView *lv = m_frame->lv();
    // Choosing the caller's own card writes nothing, so Status stays false.
    if (lv->indexOf(row) + 1 != m_rigaScheda) {
        modalClass->Status = true;
        // "K42" gives Key = 42.
        modalClass->Key = ListView::key(row).mid(1).toInt();
        modalClass->codiceRifiuto = ListView::text(row, 2);
        modalClass->descRifiuto = ListView::text(row, 1);
    }
    unloadList();
}

void listRif::unloadList()
{
    // The unload happens only while the window can still be found.
    if (FormWindow *frame = FormWindow::find(this))
        frame->unload(1);
}
