/*
 * Edits a text box's data settings through five lists, five text fields and five check boxes,
 * grouped into type, text, number and date sections. Initialize fills the lists in value order, so
 * a list index equals the property value. SelectionChanged loads every control from the first
 * selected text box and clears the changed flag. ApplyChanges writes all fifteen values into each
 * selected text box, ControlType first. Editing any control marks the page changed.
 */
#include "controls/zebText/zebTextData.h"

#include "controls/zebText/zebText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

QUV_REGISTER_PAGE(zebText, 1, zebTextData)

namespace {

// Creates an empty, named combo box; Initialize supplies its items.
QComboBox *newList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Replaces all of the list's items with the given UTF-8 strings, so index i holds the i-th string.
void fill(QComboBox *list, std::initializer_list<const char *> items)
{
    list->clear();
    for (const char *item : items)
        list->addItem(QString::fromUtf8(item));
}

} // namespace

zebTextData::zebTextData(QWidget *parent)
    : PropertyPage(QStringLiteral("Dati"), parent)
{
    cmbType = newList(this, "cmbType");
    cmbAlign = newList(this, "cmbAlign");
    cmbMulti = newList(this, "cmbMulti");
    cmbScroll = newList(this, "cmbScroll");
    cmbData = newList(this, "cmbData");
    // PageTextBox arguments in m_zbt order: MaxLength, IntDigits and DecDigits get true with
    // lengths 4, 2 and 1; DisplayMask and Field get false and 0.
    const struct { bool digits; int maxLength; } boxes[5] = {{true, 4}, {false, 0}, {true, 2}, {true, 1}, {false, 0}};
    for (int i = 0; i < 5; ++i) {
        m_zbt[i] = new PageTextBox(this, boxes[i].digits, boxes[i].maxLength);
        m_zbt[i]->setObjectName(QStringLiteral("zbt(%1)").arg(i));
        connect(m_zbt[i], &QLineEdit::textChanged, this, [this] { setChanged(true); });
    }
    const char *checks[5] = {"Negativi", "Sep. migliaia", "Spazi se zero", "Auto tab.", "Bloccato"};
    for (int i = 0; i < 5; ++i) {
        m_chk[i] = new QCheckBox(QString::fromLatin1(checks[i]), this);
        m_chk[i]->setObjectName(QStringLiteral("chk(%1)").arg(i));
        connect(m_chk[i], &QCheckBox::toggled, this, [this] { setChanged(true); });
    }
    // activated covers a user pick. currentIndexChanged also fires when Initialize fills a list or
    // SelectionChanged sets its index, and SelectionChanged then clears the flag.
    for (QComboBox *list : {cmbType, cmbAlign, cmbMulti, cmbScroll, cmbData}) {
        connect(list, &QComboBox::activated, this, [this] { setChanged(true); });
        connect(list, &QComboBox::currentIndexChanged, this, [this] { setChanged(true); });
    }

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Tipo controllo:"), cmbType);
    top->addRow(QStringLiteral("Allinea:"), cmbAlign);

    auto *text = new QGroupBox(QStringLiteral("Testo"), this);
    auto *textRows = new QFormLayout(text);
    textRows->addRow(QStringLiteral("Lunghezza:"), m_zbt[0]);
    textRows->addRow(QStringLiteral("Multiriga:"), cmbMulti);
    textRows->addRow(QStringLiteral("Scrollbars:"), cmbScroll);
    textRows->addRow(QStringLiteral("Disp. mask:"), m_zbt[1]);

    auto *number = new QGroupBox(QStringLiteral("Numerico"), this);
    auto *numberRows = new QFormLayout(number);
    numberRows->addRow(QStringLiteral("Interi:"), m_zbt[2]);
    numberRows->addRow(QStringLiteral("Decimali:"), m_zbt[3]);
    numberRows->addRow(m_chk[0]);
    numberRows->addRow(m_chk[1]);
    numberRows->addRow(m_chk[2]);

    auto *date = new QGroupBox(QStringLiteral("Data"), this);
    auto *dateRows = new QFormLayout(date);
    dateRows->addRow(QStringLiteral("Formato:"), cmbData);

    auto *bottom = new QFormLayout;
    bottom->addRow(m_chk[3]);
    bottom->addRow(m_chk[4]);
    bottom->addRow(QStringLiteral("DataField:"), m_zbt[4]);

    auto *grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0);
    grid->addWidget(text, 1, 0);
    // The number group spans rows 0 and 1 of the second column, beside the top form and the text
    // group.
    grid->addWidget(number, 0, 1, 2, 1);
    grid->addWidget(date, 2, 0);
    grid->addLayout(bottom, 2, 1);
}

void zebTextData::Initialize()
{
    // In value order: a list's index is the property's value.
    fill(cmbType, {"Testo", "Data", "Intero", "Decimale", "Valuta"});
    fill(cmbAlign, {"a sinistra", "a destra", "al centro"});
    fill(cmbMulti, {"No", "Invio nuovo campo", "Invio nuova riga"});
    fill(cmbScroll, {"No", "Orizzontale", "Verticale", "Entrambe"});
    fill(cmbData, {"Data corta", "Data media", "Data lunga"});
}

void zebTextData::SelectionChanged()
{
    const QList<Control *> selected = SelectedControls();
    // Only the first selected control is read; if it is not a zebText, the page keeps its previous
    // contents even when other selected controls are text boxes.
    auto *box = selected.isEmpty() ? nullptr : qobject_cast<zebText *>(selected.first());
    if (!box)
        return;
    // The index is the property value, as set up by Initialize; for example, ControlType 2 selects
    // "Intero".
    cmbType->setCurrentIndex(box->ControlType());
    cmbAlign->setCurrentIndex(box->Alignment());
    cmbMulti->setCurrentIndex(box->MultiLine());
    cmbScroll->setCurrentIndex(box->ScrollBars());
    cmbData->setCurrentIndex(box->DateFormat());
    m_zbt[0]->setText(QString::number(box->MaxLength()));
    m_zbt[1]->setText(box->DisplayMask());
    m_zbt[2]->setText(QString::number(box->IntDigits()));
    m_zbt[3]->setText(QString::number(box->DecDigits()));
    m_zbt[4]->setText(box->Field());
    m_chk[0]->setChecked(box->NegativeNumbers());
    m_chk[1]->setChecked(box->ShowThouSep());
    m_chk[2]->setChecked(box->ShowZero());
    m_chk[3]->setChecked(box->AutoTab());
    m_chk[4]->setChecked(box->Locked());
    // Loading the controls above raised their change signals; this clears the flag those signals
    // set.
    setChanged(false);
}

void zebTextData::ApplyChanges()
{
    // Controls in a mixed selection that are not text boxes are skipped.
    for (Control *c : SelectedControls()) {
        auto *box = qobject_cast<zebText *>(c);
        if (!box)
            continue;
        // ControlType first: it resets the value and the digits of its type.
        box->setControlType(cmbType->currentIndex());
        box->setAlignment(cmbAlign->currentIndex());
        box->setMultiLine(cmbMulti->currentIndex());
        box->setScrollBars(cmbScroll->currentIndex());
        box->setDateFormat(cmbData->currentIndex());
        box->setMaxLength(m_zbt[0]->number());
        box->setDisplayMask(m_zbt[1]->text());
        // Written after setControlType, so the page's digit counts replace the ones the type
        // change reset.
        box->setIntDigits(m_zbt[2]->number());
        box->setDecDigits(m_zbt[3]->number());
        box->setField(m_zbt[4]->text());
        box->setNegativeNumbers(m_chk[0]->isChecked());
        box->setShowThouSep(m_chk[1]->isChecked());
        box->setShowZero(m_chk[2]->isChecked());
        box->setAutoTab(m_chk[3]->isChecked());
        box->setLocked(m_chk[4]->isChecked());
    }
}
