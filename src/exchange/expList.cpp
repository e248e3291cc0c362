/*
 * Fills a list view with every row of expTab, joined to the province sigla and the declarant's
 * name and street, newest first. Deletes the selected row by the expID carried in its key. The
 * rows are read through the shared dbClass->listRs, which carica closes in every case. dimensiona
 * lays the list out on each resize: three columns keep fixed twip widths, and name and street
 * split the remaining width equally.
 */
#include "exchange/expList.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QDateTime>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Column indices in data order; the leading key text of each row is not counted.
enum { RagSoc = 1, Data, Dich, Prov, Via };
// Twips of the columns that keep their width.
constexpr int LarghezzaData = 2250;
constexpr int LarghezzaDich = 900;
constexpr int LarghezzaProv = 900;
// Twips per pixel, used to turn the fixed widths into pixels and the free pixels back into twips.
constexpr int Twips = 15;

const char *const Query =
    "SELECT expTab.expID, expTab.expData, expTab.expDic, Province.prvSigla, SezAnag.RagSoc, SezAnag.Via, "
    "SezAnag.Civico FROM (expTab LEFT JOIN Province ON expTab.expProv = Province.prvIstat) "
    "LEFT JOIN SezAnag ON expTab.expSaID = SezAnag.saID "
    "ORDER BY expTab.expData DESC, expTab.expID DESC";

// The text, or a single blank for a missing or empty value.
QString orBlank(const QVariant &v)
{
    const QString s = nullToStr(v);
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

} // namespace

expList::expList(QWidget *parent)
    : QWidget(parent)
{
    formAttivo = FormId::ExpList;
    m_host.load(QStringLiteral(":/forms/expList.form"));
    setWindowTitle(m_host.formProperties().read("Caption", QString()));
    setWindowIcon(QIcon(pictures::imgMenu(FormId::ExpList)));
    zbb(0)->setPicture(Picture::fromPixmap(pictures::img16(7)));
    zbb(1)->setPicture(Picture::fromPixmap(pictures::img16(2)));

    ListView *list = lv();
    list->addColumn(QStringLiteral("Ragione sociale"), 3000);
    list->addColumn(QStringLiteral("Data"), LarghezzaData);
    list->addColumn(QStringLiteral("Dich."), LarghezzaDich, 1);
    list->addColumn(QStringLiteral("Prov."), LarghezzaProv, 2);
    list->addColumn(QStringLiteral("Via U.L."), 3000);
    // Shown as "Data", "Dich.", "Prov.", "Ragione sociale", "Via U.L.".
    for (int column : {Prov, Dich, Data})
        list->moveColumnToFront(column);

    FormWindow *frame = FormWindow::of(this);
    frame->setMovable(false);
    frame->fillClient();

    connect(zbb(0), &zebButton::Click, this, &expList::elimina);
    // "Chiudi" unloads the window that hosts this form, if there is one.
    connect(zbb(1), &zebButton::Click, this, [this] {
        if (FormWindow *w = FormWindow::find(this))
            w->unload();
    });
    carica();
}

expList::~expList()
{
    mostraLogo();
}

ListView *expList::lv() const
{
    return m_host.control<ListView>(QStringLiteral("lv"));
}

zebLabel *expList::zbl() const
{
    return m_host.control<zebLabel>(QStringLiteral("zbl"), 0);
}

zebButton *expList::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

void expList::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    dimensiona();
}

// The list fills the form above the bottom bar; "Chiudi" keeps the margin of
// "Elimina" from the right edge; name and street share what the other columns and a
// vertical scroll bar leave free.
void expList::dimensiona()
{
    const int bar = zbl()->height();
    lv()->setGeometry(0, 0, width(), qMax(0, height() - bar));
    const int margin = zbb(0)->x();
    // For example, "Elimina" at x = 8 puts "Chiudi" so that its right edge is 8 pixels from the
    // bar's right edge.
    zbb(1)->move(zbl()->width() - margin - zbb(1)->width(), zbb(1)->y());

    ListView *list = lv();
    // For example, a list 800 pixels wide with a 16-pixel scroll bar gives 800 - 4050/15 - 16 =
    // 514 free pixels. Each half is then 257 pixels, or 3855 twips.
    int free = list->width() - (LarghezzaData + LarghezzaDich + LarghezzaProv) / Twips
               - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (list->Appearance() != 0)
        free -= 4;
    // A list narrower than its fixed columns would give a negative half; the floor keeps each
    // shared column at least one pixel (15 twips).
    const int half = qMax(free / 2, 1) * Twips;
    list->setColumnWidth(RagSoc, half);
    list->setColumnWidth(Via, half);
}

void expList::carica()
{
    ListView *list = lv();
    db::Recordset &rs = dbClass->listRs;
    QList<ListView::Row> rows;
    if (dbClass->listRsOpen(QString::fromLatin1(Query))) {
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant data = rs.value(QStringLiteral("expData"));
            const QString ragSoc = nullToStr(rs.value(QStringLiteral("RagSoc")));
            const QString via = nullToStr(rs.value(QStringLiteral("Via")));
            const QString civico = nullToStr(rs.value(QStringLiteral("Civico")));
            // The street shows only for rows that have both a name and a street; the house number
            // is appended when there is one.
            QString ubicazione = QStringLiteral(" ");
            if (!ragSoc.isEmpty() && !via.isEmpty())
                ubicazione = civico.isEmpty() ? via : via + QLatin1Char(' ') + civico;
            // The key is "K" followed by expID, which elimina strips again. A missing date shows
            // as empty text rather than a blank.
            rows << ListView::Row{
                QStringLiteral("K") + nullToStr(rs.value(QStringLiteral("expID"))),
                orBlank(ragSoc),
                {data.isNull() || !data.isValid() ? QString()
                                                  : data.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                 nullToStr(rs.value(QStringLiteral("expDic"))), orBlank(rs.value(QStringLiteral("prvSigla"))),
                 ubicazione},
                QString()};
        }
    }
    else if (rs.lastError().isError())
        showError(QString(), rs.lastError());
    // The shared recordset is closed on every path, so other users can open it again.
    if (rs.isOpen())
        rs.close();
    list->addRows(rows);
    if (list->count() > 0)
        list->setSelectedItem(list->item(0));
    zbb(0)->setEnabled(list->count() > 0);
}

void expList::elimina()
{
    ListView *list = lv();
    QTreeWidgetItem *selected = list->selectedItem();
    if (!selected || !confermaElimina(QStringLiteral("l'esportazione selezionata")))
        return;
    // A failed delete returns before the row is touched, so the list keeps matching the table.
    if (!dbClass->Execute(QStringLiteral("DELETE FROM expTab WHERE (expID = ?)"),
                          {ListView::key(selected).mid(1).toLongLong()}))
        return;
    // The position is taken before the item is deleted. The next selection falls on the same
    // position, or on the last row when the deleted one was last.
    const int at = list->indexOf(selected);
    delete selected;
    QApplication::processEvents();
    if (list->count() > 0) {
        list->setSelectedItem(list->item(qMin(at, list->count() - 1)));
        list->ensureVisible(list->selectedItem());
    } else {
        zbb(0)->setEnabled(false);
    }
}
