/*
 * Edits one column descriptor of the first selected grid at a time, on the page "Colonne". The
 * constructor builds fixed widgets from twip positions, and Initialize fills the three lists.
 * SelectionChanged reads the column count, then showColumn loads the descriptor into the fields,
 * makes it the grid's current column, enables the buttons and clears the changed flag. Any edit
 * marks the page changed, and ApplyChanges writes the fields back and calls RefreshColumn. The
 * 1-based m_col and the count m_cols are shared by all these steps and by the insert, delete,
 * previous and next buttons.
 */
#include "controls/zebGrid/zebGridCol.h"

#include "controls/form/StoredValues.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QUV_REGISTER_PAGE(zebGrid, 1, zebGridCol)

namespace {

// Places are in twips, 15 to the pixel.
QRect twips(int left, int top, int width, int height)
{
    // Integer division drops the remainder, so 315 twips give 21 pixels and the page minimum of
    // 6150 by 3030 twips gives 410 by 202 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

const QColor kDarkBlue(0, 0, 128);

// Sets all three text roles, so labels, combo texts and check captions all draw in the same dark
// blue.
void paintDarkBlue(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, kDarkBlue);
    pal.setColor(QPalette::Text, kDarkBlue);
    pal.setColor(QPalette::ButtonText, kDarkBlue);
    w->setPalette(pal);
}

} // namespace

zebGridCol::zebGridCol(QWidget *parent)
    : PropertyPage(QStringLiteral("Colonne"), parent)
{
    const QFont bold = FontSpec{QStringLiteral("MS Sans Serif"), 8.25, true}.toQFont();
    const QFont plain = FontSpec{}.toQFont();
    setFont(plain);
    setMinimumSize(twips(0, 0, 6150, 3030).size());

    auto *previous = new QPushButton(this);
    previous->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    previous->setToolTip(QStringLiteral("Colonna precedente"));
    previous->setGeometry(twips(60, 60, 315, 315));
    auto *next = new QPushButton(this);
    next->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    next->setToolTip(QStringLiteral("Colonna successiva"));
    next->setGeometry(twips(2040, 60, 315, 315));
    auto *insert = new QPushButton(QStringLiteral("Inserisci colonna"), this);
    insert->setGeometry(twips(2400, 60, 1815, 315));
    auto *remove = new QPushButton(QStringLiteral("Elimina colonna"), this);
    remove->setGeometry(twips(4260, 60, 1815, 315));
    // This order is the index used by zbb(i) and by the enabled flags that showColumn computes.
    m_zbb[0] = previous;
    m_zbb[1] = next;
    m_zbb[2] = insert;
    m_zbb[3] = remove;
    for (int i = 0; i < 4; ++i)
        m_zbb[i]->setObjectName(QStringLiteral("zbb(%1)").arg(i));
    insert->setFont(bold);
    remove->setFont(bold);
    connect(previous, &QPushButton::clicked, this, &zebGridCol::previousColumn);
    connect(next, &QPushButton::clicked, this, &zebGridCol::nextColumn);
    connect(insert, &QPushButton::clicked, this, &zebGridCol::insertColumn);
    connect(remove, &QPushButton::clicked, this, &zebGridCol::deleteColumn);

    // The text shown here is only a starting value; showColumn replaces it with the real position.
    // The box is read-only and takes no focus, so it only reports which column is shown.
    txtCol = new QLineEdit(QStringLiteral("Colonna 10 di 10"), this);
    txtCol->setObjectName(QStringLiteral("txtCol"));
    txtCol->setReadOnly(true);
    txtCol->setFocusPolicy(Qt::NoFocus);
    txtCol->setAlignment(Qt::AlignCenter);
    txtCol->setGeometry(twips(420, 60, 1575, 315));
    QPalette pal = txtCol->palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    pal.setColor(QPalette::Text, kDarkBlue);
    txtCol->setPalette(pal);

    QGroupBox *frame[2];
    frame[0] = new QGroupBox(QStringLiteral("Intestazione"), this);
    frame[0]->setGeometry(twips(60, 480, 6015, 1035));
    frame[1] = new QGroupBox(QStringLiteral("Dati"), this);
    frame[1]->setGeometry(twips(60, 1560, 6015, 1395));
    for (int i = 0; i < 2; ++i) {
        frame[i]->setObjectName(QStringLiteral("Frame1(%1)").arg(i));
        frame[i]->setFont(bold);
    }

    // Text boxes: frame, place, number box, maximum length.
    const struct { int frame; QRect place; bool digits; int maxLength; } boxes[6] = {
        {0, twips(1200, 240, 4695, 315), false, 0}, {0, twips(4260, 600, 555, 315), true, 4},
        {1, twips(1200, 240, 1935, 315), false, 0}, {1, twips(3960, 600, 1935, 315), false, 0},
        {1, twips(1200, 960, 555, 315), true, 4},   {1, twips(3300, 960, 555, 315), true, 2},
    };
    // Index i matches zbt(i): the number-only boxes are Width and FieldLen, at most 4 digits, and
    // FieldDec, at most 2.
    for (int i = 0; i < 6; ++i) {
        m_zbt[i] = new PageTextBox(frame[boxes[i].frame], boxes[i].digits, boxes[i].maxLength);
        m_zbt[i]->setObjectName(QStringLiteral("zbt(%1)").arg(i));
        m_zbt[i]->setFont(plain);
        m_zbt[i]->setGeometry(boxes[i].place);
        // showColumn's own setText calls also fire this, which is why it clears the changed flag
        // as its last step.
        connect(m_zbt[i], &QLineEdit::textChanged, this, [this] { setChanged(true); });
    }
    const struct { int frame; QRect place; } lists[3] = {
        {0, twips(1200, 600, 1935, 315)}, {1, twips(3960, 240, 1935, 315)}, {1, twips(1200, 600, 1935, 315)},
    };
    for (int i = 0; i < 3; ++i) {
        m_cmb[i] = new QComboBox(frame[lists[i].frame]);
        m_cmb[i]->setObjectName(QStringLiteral("cmb(%1)").arg(i));
        m_cmb[i]->setFont(plain);
        m_cmb[i]->setGeometry(lists[i].place);
        paintDarkBlue(m_cmb[i]);
        // Both signals are connected: activated also fires when the same item is picked again, and
        // currentIndexChanged also fires when the index is set from code.
        connect(m_cmb[i], &QComboBox::activated, this, [this] { setChanged(true); });
        connect(m_cmb[i], &QComboBox::currentIndexChanged, this, [this] { setChanged(true); });
    }
    const struct { int frame; const char *caption; QRect place; } checks[2] = {
        {0, "Visibile", twips(4860, 660, 1035, 255)}, {1, "Editabile", twips(4860, 1020, 1035, 255)},
    };
    for (int i = 0; i < 2; ++i) {
        m_chk[i] = new QCheckBox(QString::fromLatin1(checks[i].caption), frame[checks[i].frame]);
        m_chk[i]->setObjectName(QStringLiteral("chk(%1)").arg(i));
        m_chk[i]->setFont(plain);
        // Right-to-left puts the check box after its caption.
        m_chk[i]->setLayoutDirection(Qt::RightToLeft); // box on the right
        m_chk[i]->setGeometry(checks[i].place);
        paintDarkBlue(m_chk[i]);
        connect(m_chk[i], &QCheckBox::toggled, this, [this] { setChanged(true); });
    }
    const struct { int frame; const char *caption; QRect place; } labels[9] = {
        {0, "Intestazione", twips(60, 270, 1125, 255)}, {0, "Allineamento", twips(60, 630, 1125, 255)},
        {0, "Larghezza", twips(3240, 630, 960, 255)},    {1, "Campo", twips(60, 270, 1125, 255)},
        {1, "Tipo", twips(3240, 270, 660, 255)},         {1, "Allineamento", twips(60, 630, 1125, 255)},
        {1, "Mask", twips(3240, 630, 660, 255)},         {1, "Lunghezza", twips(60, 990, 1125, 255)},
        {1, "Decimali", twips(2280, 990, 960, 255)},
    };
    for (int i = 0; i < 9; ++i) {
        m_label[i] = new QLabel(QString::fromLatin1(labels[i].caption), frame[labels[i].frame]);
        m_label[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        m_label[i]->setFont(plain);
        m_label[i]->setGeometry(labels[i].place);
        paintDarkBlue(m_label[i]);
    }
}

void zebGridCol::Initialize()
{
    // The page starts on the first column again each time it is initialized.
    m_col = 1;
    // The list position is stored as CaptionAlign or FieldAlign through currentIndex, so the ten
    // entries must keep this order (0 "Sinistra in alto" to 9 "Generale").
    const char *alignments[10] = {
        "Sinistra in alto", "Sinistra al centro", "Sinistra in basso", "Centrale in alto", "Centrale al centro",
        "Centrale in basso", "Destra in alto", "Destra al centro", "Destra in basso", "Generale",
    };
    m_cmb[0]->clear();
    for (const char *name : alignments)
        m_cmb[0]->addItem(QString::fromLatin1(name));
    m_cmb[2]->clear();
    for (int i = 0; i < m_cmb[0]->count(); ++i)
        m_cmb[2]->addItem(m_cmb[0]->itemText(i));
    m_cmb[1]->clear();
    // The index is stored as FieldType: 0 text, 1 date, 2 integer, 3 decimal, 4 currency, 5 combo.
    // The cell code reads 0, 1 and 5 by these numbers and treats every other value as a number.
    for (const char *name : {"Stringa", "Data", "Intero", "Decimale", "Valuta", "Combo"})
        m_cmb[1]->addItem(QString::fromLatin1(name));
}

zebGrid *zebGridCol::grid() const
{
    // Null when nothing is selected or the first selected control is not a zebGrid; every caller
    // returns early on null.
    const QList<Control *> selected = SelectedControls();
    return selected.isEmpty() ? nullptr : qobject_cast<zebGrid *>(selected.first());
}

void zebGridCol::SelectionChanged()
{
    zebGrid *g = grid();
    if (!g)
        return;
    m_cols = g->Cols();
    // The shown column is kept across selections while it is still in range. With m_col 5 and a
    // newly selected grid of 3 columns, the page goes back to column 1.
    if (m_cols < m_col)
        m_col = 1;
    showColumn();
}

void zebGridCol::showColumn()
{
    zebGrid *g = grid();
    if (!g)
        return;
    // Moving the grid's current column first keeps the grid and the design mark on the column the
    // fields describe.
    g->setCol(m_col);
    const zebGrid::Column d = g->ColumnHeader(m_col);
    if (!d)
        return;
    txtCol->setText(QStringLiteral("Colonna %1 di %2").arg(m_col).arg(m_cols));
    m_zbt[0]->setText(d->Caption);
    m_cmb[0]->setCurrentIndex(d->CaptionAlign);
    m_zbt[1]->setText(QString::number(d->Width));
    m_chk[0]->setChecked(d->Visible);
    m_zbt[2]->setText(d->FieldName);
    m_cmb[1]->setCurrentIndex(d->FieldType);
    m_cmb[2]->setCurrentIndex(d->FieldAlign);
    m_zbt[3]->setText(d->FieldFormat);
    m_chk[1]->setChecked(d->Editable);
    m_zbt[4]->setText(QString::number(d->FieldLen));
    m_zbt[5]->setText(QString::number(d->FieldDec));

    // Previous is enabled only past column 1, next only before the last column, and delete only
    // while more than one column exists. Insert, at index 2, is not touched by the loop.
    const bool wanted[4] = {m_col > 1, m_col < m_cols, true, m_cols > 1};
    for (int i : {0, 1, 3})
        if (m_zbb[i]->isEnabled() != wanted[i])
            m_zbb[i]->setEnabled(wanted[i]);
    // Cleared after loading, because the setText, setCurrentIndex and setChecked calls above all
    // marked the page changed.
    setChanged(false);
    emit designMarkChanged();
}

QRect zebGridCol::designMark() const
{
    zebGrid *g = grid();
    // No mark when there is no grid, m_col is out of range, or the column is scrolled out of view
    // (negative viewport position).
    if (!g || m_col < 1 || m_col > g->Cols())
        return QRect();
    const FlexGrid *h = g->hfg();
    const int x = h->columnViewportPosition(m_col);
    if (x < 0)
        return QRect();
    // A column of no width still shows where it is.
    const int w = qMax(h->columnWidth(m_col), 2);
    const QRect area(h->mapTo(g, QPoint(0, 0)), h->size());
    // The mark spans the display grid's whole height. It is clipped to the grid's area, so a
    // partly scrolled column shows only its visible part.
    return QRect(h->viewport()->mapTo(g, QPoint(x, 0)).x(), area.top(), w, area.height()).intersected(area);
}

void zebGridCol::previousColumn()
{
    // No bound check here; showColumn disables this button whenever m_col is 1, and likewise the
    // next button at the last column.
    --m_col;
    showColumn();
}

void zebGridCol::nextColumn()
{
    ++m_col;
    showColumn();
}

// Insert and delete reload the page, so that the fields always show the column
// that the current number names and an apply never writes into another column.
void zebGridCol::insertColumn()
{
    zebGrid *g = grid();
    if (!g)
        return;
    // The page moves to m_col + 1, and that same number goes to InsColumn. From column 3,
    // InsColumn(4) is called and column 4 is shown.
    ++m_col;
    g->InsColumn(m_col);
    m_cols = g->Cols();
    showColumn();
}

void zebGridCol::deleteColumn()
{
    zebGrid *g = grid();
    // The only remaining column is never deleted.
    if (!g || g->Cols() <= 1)
        return;
    g->delColumn(m_col);
    m_cols = g->Cols();
    // The last column gone: show the new last one.
    m_col = qMin(m_col, m_cols);
    showColumn();
}

void zebGridCol::ApplyChanges()
{
    zebGrid *g = grid();
    if (!g)
        return;
    const zebGrid::Column d = g->ColumnHeader(m_col);
    if (!d)
        return;
    // Combo positions are stored as plain numbers, so the list orders set in Initialize are part
    // of the stored meaning.
    d->Caption = m_zbt[0]->text();
    d->CaptionAlign = m_cmb[0]->currentIndex();
    d->Width = m_zbt[1]->number();
    d->Visible = m_chk[0]->isChecked();
    d->FieldName = m_zbt[2]->text();
    d->FieldType = m_cmb[1]->currentIndex();
    d->FieldAlign = m_cmb[2]->currentIndex();
    d->FieldFormat = m_zbt[3]->text();
    d->Editable = m_chk[1]->isChecked();
    d->FieldLen = m_zbt[4]->number();
    d->FieldDec = m_zbt[5]->number();
    // RefreshColumn gets the column number and a copy of the updated descriptor.
    g->RefreshColumn(m_col, *d);
    // A changed Width or Visible can move or resize the mark.
    emit designMarkChanged();
}
