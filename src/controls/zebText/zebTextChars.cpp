/*
 * Edits a text box's Characters bit set and its CharTable. Five check boxes stand for the low five
 * bits, three radio buttons pick bit 32, bit 64 or neither, and a line edit holds the table.
 * SelectionChanged loads the controls from the first selected box and clears the changed flag.
 * characters() folds the controls back into one integer, and ApplyChanges writes that integer and
 * the table into each selected text box. Each control edit, and the all-characters button, marks
 * the page changed.
 */
#include "controls/zebText/zebTextChars.h"

#include "controls/zebText/zebText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QUV_REGISTER_PAGE(zebText, 2, zebTextChars)

namespace {
constexpr int kOtherChars = 32;
constexpr int kListChars = 64;
} // namespace

zebTextChars::zebTextChars(QWidget *parent)
    : PropertyPage(QStringLiteral("Caratteri"), parent)
{
    auto *editable = new QGroupBox(QStringLiteral("Caratteri editabili"), this);
    auto *editableRows = new QVBoxLayout(editable);
    const char *classes[5] = {"Ascii > 127", "Lettere maiuscole", "Lettere miniscole", "Numeri", "Spazi"};
    for (int i = 0; i < 5; ++i) {
        m_chkChars[i] = new QCheckBox(QString::fromLatin1(classes[i]), editable);
        m_chkChars[i]->setObjectName(QStringLiteral("chkChars(%1)").arg(i));
        editableRows->addWidget(m_chkChars[i]);
        // toggled also fires when SelectionChanged checks the boxes, which is why SelectionChanged
        // ends by clearing the flag.
        connect(m_chkChars[i], &QCheckBox::toggled, this, [this] { setChanged(true); });
    }

    auto *other = new QGroupBox(QStringLiteral("Altri caratteri"), this);
    auto *otherRows = new QVBoxLayout(other);
    auto *options = new QHBoxLayout;
    const char *choices[3] = {"Si", "No", "Lista"};
    for (int i = 0; i < 3; ++i) {
        m_optAlt[i] = new QRadioButton(QString::fromLatin1(choices[i]), other);
        m_optAlt[i]->setObjectName(QStringLiteral("optAlt(%1)").arg(i));
        options->addWidget(m_optAlt[i]);
        // clicked fires only on a user click, so the checks made in SelectionChanged and by cmdAll
        // do not trigger it.
        connect(m_optAlt[i], &QRadioButton::clicked, this, [this] { setChanged(true); });
    }
    otherRows->addLayout(options);
    txtAlt = new QLineEdit(other);
    txtAlt->setObjectName(QStringLiteral("txtAlt"));
    otherRows->addWidget(txtAlt);
    connect(txtAlt, &QLineEdit::textChanged, this, [this] { setChanged(true); });

    cmdAll = new QPushButton(QStringLiteral("Tutti i caratteri"), this);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    // Selects every class: bits 1 to 16 checked plus "Si" (32), giving 63, the value at which
    // filterCharacter lets every character through.
    connect(cmdAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox *box : m_chkChars)
            box->setChecked(true);
        m_optAlt[0]->setChecked(true);
        setChanged(true);
    });

    auto *rows = new QVBoxLayout(this);
    rows->addWidget(editable);
    rows->addWidget(other);
    rows->addWidget(cmdAll, 0, Qt::AlignLeft);
    rows->addStretch();
}

void zebTextChars::SelectionChanged()
{
    const QList<Control *> selected = SelectedControls();
    auto *box = selected.isEmpty() ? nullptr : qobject_cast<zebText *>(selected.first());
    if (!box)
        return;
    txtAlt->setText(box->CharTable());
    const int bits = box->Characters();
    // Bit i maps to check box i; for example, Characters 10 checks box 1 (capitals) and box 3
    // (digits).
    for (int i = 0; i < 5; ++i)
        m_chkChars[i]->setChecked(bits & (1 << i));
    // Bit 32 wins when both 32 and 64 are set; with neither set, "No" is selected.
    if (bits & kOtherChars)
        m_optAlt[0]->setChecked(true);
    else if (bits & kListChars)
        m_optAlt[2]->setChecked(true);
    else
        m_optAlt[1]->setChecked(true);
    setChanged(false);
}

int zebTextChars::characters() const
{
    int bits = 0;
    for (int i = 0; i < 5; ++i)
        if (m_chkChars[i]->isChecked())
            bits |= 1 << i;
    // The low five bits never reach 32, so += here works like an OR; for example, capitals, digits
    // and "Lista" give 2 + 8 + 64 = 74.
    if (m_optAlt[0]->isChecked())
        bits += kOtherChars;
    else if (m_optAlt[2]->isChecked())
        bits += kListChars;
    return bits;
}

void zebTextChars::ApplyChanges()
{
    const int bits = characters();
    // A destroyed box reads as null through QPointer; a selected control that is not a zebText is
    // already null from the cast and is skipped the same way.
    QList<QPointer<zebText>> boxes;
    for (Control *c : SelectedControls())
        boxes << qobject_cast<zebText *>(c);
    for (const QPointer<zebText> &box : boxes) {
        // Events run between the boxes: one may be gone.
        if (!box)
            continue;
        box->setCharacters(bits);
        box->setCharTable(txtAlt->text());
        // Pending events are processed after each box is written and before the next one.
        QCoreApplication::processEvents();
    }
    setChanged(false);
}
