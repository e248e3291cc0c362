/*
 * Tests the counterparty module form under all four module codes (RT and DR below a RIF card, UO
 * and UD below an INT card), driving it through clicks and keys and checking both what it shows
 * and the rows it writes to ModRif, ModInt and Ditte. ModuleFixture puts a CardStandIn in place of
 * the card forms, builds one declaration with a single card and its modules through
 * fx::addDeclaration, then openModule shows the card, sizes it and docks the module below it.
 * Message boxes are scripted: answers are queued with script.expect before the action, and texts()
 * reads back what was shown. The table(), keyColumn() and parentColumn() helpers switch on
 * unitCard, so the same queries serve both card kinds. Looping tests unload the forms, and some
 * clear SezAnag, between rounds.
 */
#include "app/core/DbClass.h"
#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/comboCom/comboCom.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/hNav/hNav.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebCombo/zebCombo.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "registry/Anagrafiche.h"
#include "registry/PickFrame.h"
#include "registry/PickList.h"
#include "controls/ListView/ListView.h"
#include "rif/Counterparty.h"
#include "rif/RifForms.h"
#include "support/DeclarationBuilder.h"
#include "support/FormTestFixture.h"
#include "support/OriginClicks.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>

#include <map>

#include <sqlite3.h>

// Readable values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The save question every way out of a changed module is expected to show; tests compare texts()
// against it.
const QString Asked = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
// Well-formed 11-digit codes with their right check digit.
const QString CodeA = QStringLiteral("01234567897");
const QString CodeB = QStringLiteral("11111111115");
const QString CodeC = QStringLiteral("22222222220");
// CodeD is the code the registry tests insert into Ditte beforehand; A to C go into the card's
// modules or are typed as another module's code.
const QString CodeD = QStringLiteral("33333333335");

// The card as the module sees it: a working form that gives way below itself.
struct CardStandIn : QWidget, DockHost
{
    // Sets formAttivo to the given id, so the program takes the RIF or INT card as the active
    // form. The frame fills the whole MDI client area and cannot be moved, so openModule can then
    // shrink it to leave exactly the room it wants below.
    CardStandIn(QWidget *parent, int formId)
        : QWidget(parent)
    {
        formAttivo = formId;
        // Only the INT id gets the INT title; any other id is shown as a RIF card.
        setWindowTitle(formId == FormId::INT ? QStringLiteral("Scheda INT") : QStringLiteral("Scheda RIF"));
        FormWindow *w = FormWindow::of(this);
        w->setMovable(false);
        const QSize client = mdiClientSize();
        w->setGeometry(0, 0, client.width(), client.height());
    }
    void resume() override {}
};

// Wraps text in apostrophes so it matches what SQLite's quote() returns for a text column, as
// row() reads it. Inner apostrophes are not doubled, so an expected name that contains one is
// written out by hand.
QString q(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A click on an option's round box.
void choose(OptionButton *option)
{
    // The point 8 pixels in and halfway down falls on the round indicator rather than on the label
    // text.
    QAbstractButton *b = option->button();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

// Module codes of the forms: RT 1 and DR 2 below a RIF card (ModRif), UO 11 and UD
// 12 below an INT card (ModInt, tipoMod 1 and 2).
constexpr int UO = 11, UD = 12;

// True only for 11 and 12; RT and DR fall outside.
bool isUnit(int code)
{
    return code == UO || code == UD;
}

// Maps a form code to the tipoMod stored: UO 11 gives 1 and UD 12 gives 2, while RT and DR are
// already their own tipoMod. RT and UO therefore share tipoMod 1 but live in different tables.
int tipoModOf(int code)
{
    return isUnit(code) ? code - 10 : code;
}

// An Italian counterparty module of `code` in Torino; `moduleCode` as above.
fx::Module italian(int moduleCode, const QString &code, const QString &name, double qty = 5)
{
    // A Torino address with municipality 272 in province 1, no country (nazID 0), and the quantity
    // given, by default 5.
    fx::Fields f = fx::Fields()
                       .set("codFisc", code)
                       .set("ragSoc", name)
                       .set("prvIstat", 1)
                       .set("comIstat", 272)
                       .set("via", "VIA ROMA")
                       .set("civico", "1")
                       .set("cap", "10121")
                       .set("nazID", 0)
                       .qty("qtaMod", qty);
    // Privati is set only for RT and DR: the ModInt columns that wholeRow reads have no Privati.
    if (!isUnit(moduleCode))
        f.set("Privati", 0);
    return {tipoModOf(moduleCode), f, {}};
}

// An empty code is stored as NULL rather than as an empty string. There is no province or
// municipality, the country is 1 and the quantity is 3.
fx::Module abroad(int moduleCode, const QString &code, const QString &name)
{
    fx::Fields f = fx::Fields()
                       .set("codFisc", code.isEmpty() ? QVariant() : QVariant(code))
                       .set("ragSoc", name)
                       .set("prvIstat", 0)
                       .set("comIstat", 0)
                       .set("nazID", 1)
                       .qty("qtaMod", 3);
    // Only the ModRif kinds also get a disposal quantity of 3.
    if (!isUnit(moduleCode))
        f.set("Privati", 0).qty("qtaSmalt", 3);
    return {tipoModOf(moduleCode), f, {}};
}

// An RT module for private persons: Privati -1, no firm and no place, quantity 7.
fx::Module privati()
{
    return {fx::RT, fx::Fields().set("Privati", -1).set("prvIstat", 0).set("comIstat", 0).set("nazID", 0).qty("qtaMod", 7),
            {}};
}

struct ModuleFixture : FormTestFixture
{
    // Becomes null when the card form is unloaded; openModule asserts that showForm built it.
    QPointer<CardStandIn> theCard;
    // A QPointer, so a test can tell from EXPECT_FALSE(m) that the module form was closed and
    // deleted.
    QPointer<Counterparty> m;
    qint64 rifID = 0; // the card's key (rifID or intID)
    // The module keys as written, in the order card() received the modules, so moduleIDs.at(i) is
    // the i-th module passed.
    QList<qint64> moduleIDs;
    // Must be set before card() runs, since card() and every table helper read it.
    bool unitCard = false; // an INT card with UO and UD modules

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerRifForms();
        for (int id : {FormId::RIF, FormId::INT}) {
            registerForm(id, [this, id](QWidget *p) {
                theCard = new CardStandIn(p, id);
                return theCard.data();
            });
        }
        // This size gives the client area against which the compact-layout and button-spacing
        // tests measure.
        form->resize(1100, 900);
    }
    void TearDown() override
    {
        // Forms are unloaded before the base teardown runs, and moduloAperto, the global that
        // openModule sets, is reset so the next test starts with no module open.
        unloadAllForms();
        moduloAperto = 0;
        FormTestFixture::TearDown();
    }
    // A declaration with one RIF card holding `modules`, in this order (an INT card
    // after useUnitCard()).
    void card(const QList<fx::Module> &modules)
    {
        // One card with code 010101 and no fields of its own, holding the modules in the order
        // given.
        fx::Declaration d;
        const fx::RifCard one{QStringLiteral("010101"), fx::Fields(), modules};
        if (unitCard)
            d.intCards << one;
        else
            d.rif << one;
        fx::Written written;
        QString error;
        // The error text from the builder is printed if the write fails, and the test stops there.
        ASSERT_TRUE(fx::addDeclaration(db.connection(), d, &written, &error)) << error.toStdString();
        // value(0) would give 0 if no card had been written, a case the assertion above already
        // rules out.
        rifID = (unitCard ? written.intIDs : written.rifIDs).value(0);
        moduleIDs = unitCard ? written.modIntIDs : written.modRifIDs;
    }
    void useUnitCard(bool on) { unitCard = on; }
    QString table() const { return unitCard ? QStringLiteral("ModInt") : QStringLiteral("ModRif"); }
    QString keyColumn() const { return unitCard ? QStringLiteral("miID") : QStringLiteral("mrID"); }
    QString parentColumn() const { return unitCard ? QStringLiteral("intID") : QStringLiteral("rifID"); }
    // Opens module `code` below the card, which leaves `availableTwips` below itself
    // (0: the card collapsed to a header of 60 pixels).
    void openModule(int code, int availableTwips = 0)
    {
        // Opens the database before anything reads it.
        ASSERT_TRUE(open());
        const int cardForm = unitCard ? FormId::INT : FormId::RIF;
        (unitCard ? quvClass->IntID : quvClass->RifID) = int(rifID);
        cambiaForm(cardForm);
        showForm(cardForm);
        ASSERT_TRUE(theCard);
        FormWindow *frame = FormWindow::find(theCard);
        const QSize client = mdiClientSize();
        // Twips are turned into pixels at 15 to a pixel. For example, 6660 twips leave 444 pixels
        // below a card that fills the rest of the client height; 0 leaves the card as a 60-pixel
        // header.
        const int height = availableTwips > 0 ? client.height() - availableTwips / 15 : 60;
        // Stops when the client area is shorter than the room asked for, which would give the card
        // no height.
        ASSERT_GT(height, 0) << "client area too small";
        frame->setGeometry(0, 0, client.width(), height);
        // moduloAperto holds the code of the open module while the module is up; the closing tests
        // expect it back at 0 afterwards.
        moduloAperto = code;
        // Docks the module of `code`, with every other field of the request left empty or zero.
        QWidget *w = openDocked({code, {}, 0, {}, {}, {}});
        // The card is disabled while its module is worked; ClosingAsksOnlyWhenTheUserCloses checks
        // it is enabled again after the module closes.
        enableForm(theCard, false);
        m = qobject_cast<Counterparty *>(w);
        ASSERT_TRUE(m);
        // The main window must be active for the key clicks of the tests to reach the module's
        // boxes.
        activate(mainForm);
        ASSERT_TRUE(form->isActiveWindow());
    }
    // The descriptor gives each kind's own indexes of buttons, boxes, options and panels, so tests
    // write d().btnSave and the like instead of fixed numbers.
    const CounterpartyDescriptor &d() const { return m->descriptor(); }
    zebText *qty() const { return m->zbt(d().boxQuantity); }
    zebButton *btn(int i) const { return m->zbb(i); }
    zebButton *saveBtn() const { return btn(d().btnSave); }
    QString navText() const { return m->nav()->counter()->Caption(); }
    // Saves a picture of `w` for a look (into $QUV_SHOTS when set, else the test's folder).
    void shot(QWidget *w, const QString &name)
    {
        // Saves to the folder named by QUV_SHOTS when that is set, otherwise to the fixture's
        // folder.
        ASSERT_TRUE(w->grab().save(qEnvironmentVariable("QUV_SHOTS", dir.path()) + QLatin1Char('/') + name));
    }
    // A Tab out of the box sets off its exit check, as a user leaving it would.
    void leave(zebText *box)
    {
        activate(mainForm);
        box->SetFocus();
        QTest::keyClick(box->editBox(), Qt::Key_Tab);
    }
    // The combo's text is cleared, the name typed and Tab pressed, so the picker settles on the
    // municipality that matches.
    void pickMunicipality(const QString &name)
    {
        activate(mainForm);
        m->cmbCom()->SetFocus();
        m->cmbCom()->cmb()->lineEdit()->clear();
        QTest::keyClicks(m->cmbCom()->cmb(), name);
        QTest::keyClick(m->cmbCom()->cmb(), Qt::Key_Tab);
    }
    // Fills a new Italian module after its tax code: name, municipality, street, quantity.
    void completeItalian(const QString &name)
    {
        type(m->zbt(1), name);
        pickMunicipality(QStringLiteral("TORINO"));
        type(m->zbt(3), QStringLiteral("VIA PO"));
        type(qty(), QStringLiteral("12,5"));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &box : script.shown())
            out << box.text;
        return out;
    }
    // `column` may be any SQL expression, such as COUNT(*) or CAST(qtaMod AS INTEGER), read from
    // the row with key `id`.
    QVariant col(qint64 id, const char *column)
    {
        return db.scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(QLatin1String(column), table(), keyColumn()), {id});
    }
    // The columns as SQL literals: NULL, 0, 'TEXT'.
    QStringList row(qint64 id, const QStringList &columns)
    {
        // quote() gives NULL, numbers bare and text in apostrophes with inner ones doubled, so
        // rows compare as plain strings.
        QStringList out;
        for (const QString &c : columns)
            out << db.scalar(QStringLiteral("SELECT quote(%1) FROM %2 WHERE %3 = ?").arg(c, table(), keyColumn()), {id})
                       .toString();
        return out;
    }
    // Every column of a module row but its key, as SQL literals in table order.
    QStringList wholeRow(qint64 id)
    {
        // The ModInt row has no Privati, regulation code or activity columns: 12 columns in all.
        if (unitCard)
            return row(id, {"intID", "tipoMod", "codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap",
                            "nazID", "qtaMod", "umiMod"});
        // 22 columns in all; expectedRow builds the same count for RT and DR.
        return row(id, {"rifID", "tipoMod", "Privati", "codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico",
                        "cap", "nazID", "regCE", "qtaMod", "umiMod", "qtaSmalt", "umiSmalt", "qtaDep", "umiDep",
                        "qta191", "umi191", "discDep", "disc191"});
    }
    // The whole row a save of the form of module code `kind` writes: RT stores Privati 0
    // and no activities, DR no Privati and its three activities (0 with unit 1 in
    // Italy); UO and UD have neither, nor a regulation code.
    QStringList expectedRow(int kind, const QStringList &counterparty, const QString &nazID, const QString &regCE,
                            const QString &qtaMod, const QStringList &activities = {"0", "1", "0", "1", "0", "1"})
    {
        // For UO and UD: the card key, the stored tipoMod, the seven counterparty values, then
        // country, quantity and unit 1, which makes 12.
        if (isUnit(kind))
            return QStringList{QString::number(rifID), QString::number(tipoModOf(kind))} + counterparty
                   + QStringList{nazID, qtaMod, "1"};
        // RT writes Privati 0; DR writes none, so its expected value is NULL.
        QStringList out{QString::number(rifID), QString::number(kind), kind == fx::RT ? "0" : "NULL"};
        // For example, expectedRow(fx::RT, seven values, "0", "NULL", "40000") holds three leading
        // values, seven, then country, regulation code, quantity and unit 1.
        out << counterparty << nazID << regCE << qtaMod << "1";
        // RT leaves the six activity quantity and unit columns NULL; DR writes the three activity
        // pairs given, by default quantity 0 with unit 1.
        if (kind == fx::RT)
            out << QStringList(6, QStringLiteral("NULL"));
        else
            out << activities;
        // discDep and disc191 are NULL for both kinds, bringing the row to 22 values.
        out << "NULL" << "NULL";
        return out;
    }
    // Modules of the card of module code `code`.
    qint64 modules(int code)
    {
        // Counts only the modules of this card and of the kind's stored tipoMod, so UO and UD rows
        // of the same card are told apart.
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND tipoMod = ?").arg(table(), parentColumn()),
                         {rifID, tipoModOf(code)})
            .toLongLong();
    }
    qint64 lastModule()
    {
        // The highest key in the whole table, which the tests take as the module a save has just
        // inserted.
        return db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn(), table())).toLongLong();
    }
};

// Every form: the shared behaviour, by module code.
struct SharedTest : ModuleFixture, ::testing::WithParamInterface<int>
{
    // UO and UD run on an INT card, RT and DR on a RIF card.
    void SetUp() override
    {
        ModuleFixture::SetUp();
        useUnitCard(isUnit(kind()));
    }
    int kind() const { return GetParam(); }
};

// Any code other than RT, DR and UO is named UD.
std::string kindName(const ::testing::TestParamInfo<int> &info)
{
    switch (info.param) {
    case fx::RT: return "RT_SP";
    case fx::DR: return "DR_SP";
    case UO: return "UO";
    default: return "UD";
    }
}

// The forms whose CAP is typed and which take a regulation code.
using TypedCapTest = SharedTest;

} // namespace

// Each SharedTest runs four times, once per module code.
INSTANTIATE_TEST_SUITE_P(Modules, SharedTest, ::testing::Values(fx::RT, fx::DR, UO, UD), kindName);
// Only RT and DR take a typed CAP and a regulation code.
INSTANTIATE_TEST_SUITE_P(Modules, TypedCapTest, ::testing::Values(fx::RT, fx::DR), kindName);

// A card with no modules opens the form on an empty new module.
TEST_P(SharedTest, OpensOnANewItalianModuleOrOnTheLastModule)
{
    card({});
    openModule(kind());
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(m->nav()->Max(), 0);
    EXPECT_EQ(m->origine(), Counterparty::Origine::Italia);
    EXPECT_EQ(m->idModulo(), 0);
    EXPECT_EQ(qty()->Value().toDouble(), 0.0);
    EXPECT_EQ(m->kgt(0)->Value(), 1);
    // Save, New and Delete all wait: there is neither a change nor a stored module yet.
    for (int b : {d().btnSave, d().btnNew, d().btnDelete})
        EXPECT_FALSE(btn(b)->Enabled()) << b;
    EXPECT_TRUE(m->cmbCom()->Enabled());
    EXPECT_FALSE(m->cmbNaz()->Enabled());
    // The tax code counts as required in Italy (2); abroad the same box reports 0.
    EXPECT_EQ(m->zbt(0)->Required(), 2);
    // A module list of fewer than two modules is not available.
    script.expect(ui::IdOk);
    click(btn(d().btnList));
    EXPECT_EQ(texts(), QStringList{"Lista non disponibile."});
}

// A list of fewer than two modules only says so: what was being typed comes back in
// its box as typed, the cursor there; a click back into the box keeps it, a click on
// another box takes it, and "Salva modulo" stores it.
TEST_P(SharedTest, TheListOfFewerThanTwoModulesGivesTheTypedTextBack)
{
    // Three rounds: an empty card and a one-module card, typing either the quantity or the name.
    const struct
    {
        const char *name;
        bool oneModule;
        bool quantity; // else the name
        QString typed, shown;
    } cases[] = {
        {"no module, the quantity", false, true, QStringLiteral("55"), QStringLiteral("55,000")},
        {"one module, the quantity", true, true, QStringLiteral("55"), QStringLiteral("55,000")},
        {"one module, the name", true, false, QStringLiteral("NUOVO NOME"), QStringLiteral("NUOVO NOME")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unloadAllForms();
        // Each round builds a new card and opens its module again after the forms are unloaded.
        card(c.oneModule ? QList<fx::Module>{italian(kind(), CodeA, "PRIMA SRL")} : QList<fx::Module>{});
        ASSERT_NO_FATAL_FAILURE(openModule(kind()));
        zebText *box = c.quantity ? qty() : m->zbt(1);
        // typeOnly is used so the text is still being typed when the list button is clicked.
        ASSERT_NO_FATAL_FAILURE(typeOnly(box, c.typed));
        // Old boxes are cleared first, so texts() holds only this round's notice.
        script.clear();
        script.expect(ui::IdOk);
        windowClick(btn(d().btnList));
        settle();
        EXPECT_EQ(texts(), QStringList{"Lista non disponibile."});
        // EXPECT_SOON waits for the focus to return once the notice closes.
        EXPECT_SOON(focused(box));
        EXPECT_EQ(box->Text(), c.typed);
        windowClick(box->editBox());
        EXPECT_SOON(focused(box));
        EXPECT_EQ(box->Text(), c.typed);
        windowClick(m->zbt(3)->editBox());
        EXPECT_SOON(focused(m->zbt(3)));
        // Leaving the box formats its value: a typed 55 becomes 55,000, while a name stays as
        // typed.
        EXPECT_EQ(box->Text(), c.shown);
        if (c.oneModule) {
            ASSERT_TRUE(saveBtn()->Enabled());
            windowClick(saveBtn());
            settle();
            if (c.quantity) {
                // 55 is stored as 550000 ten-thousandths.
                EXPECT_EQ(col(moduleIDs.at(0), "CAST(qtaMod AS INTEGER)").toLongLong(), 550000);
            } else {
                EXPECT_EQ(col(moduleIDs.at(0), "ragSoc").toString(), c.typed);
            }
        }
        recorded.expectAllAnswered();
    }
}

TEST_P(SharedTest, OpensOnTheLastOfThreeModulesUnchanged)
{
    // Three modules, the middle one abroad; the form opens on the last.
    card({italian(kind(), CodeA, "PRIMA SRL"), abroad(kind(), CodeB, "SECONDA SA"), italian(kind(), CodeC, "TERZA SPA")});
    openModule(kind());
    EXPECT_EQ(navText(), QStringLiteral("Modulo 3 di 3"));
    EXPECT_EQ(m->idModulo(), moduleIDs.at(2));
    EXPECT_EQ(m->codFiscModulo(), CodeC);
    EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("TERZA SPA"));
    // Province 1 is shown as the abbreviation TO.
    EXPECT_EQ(m->zbt(2)->Value().toString(), QStringLiteral("TO"));
    EXPECT_FALSE(m->modified());
    EXPECT_TRUE(btn(d().btnNew)->Enabled());
    EXPECT_TRUE(btn(d().btnDelete)->Enabled());
    // The one abroad shows as such.
    click(m->nav()->tbn(1));
    EXPECT_EQ(navText(), QStringLiteral("Modulo 2 di 3"));
    EXPECT_EQ(m->origine(), Counterparty::Origine::Estero);
    EXPECT_EQ(m->cmbNaz()->Value().toInt(), 1);
    EXPECT_FALSE(m->modified());
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, ARefusedTaxCodeStaysAndIsCheckedAtEveryExit)
{
    card({italian(kind(), CodeA, "PRIMA SRL")});
    openModule(kind());
    // One notice at typing and another at the exit, while the text is left in the box.
    const QString refused = QStringLiteral("Attenzione, campo codice fiscale formalmente errato!");
    script.expect(ui::IdOk);
    type(m->zbt(0), QStringLiteral("12345"));
    EXPECT_TRUE(focused(m->zbt(0)));
    script.expect(ui::IdOk);
    // Leaving the box runs the check again and shows the notice a second time.
    leave(m->zbt(0));
    EXPECT_EQ(texts(), (QStringList{refused, refused}));
    EXPECT_TRUE(focused(m->zbt(0)));
    EXPECT_EQ(m->zbt(0)->Text(), QStringLiteral("12345"));
    // The refused text changes neither the module's stored code nor the module shown.
    EXPECT_EQ(m->codFiscModulo(), CodeA);
    EXPECT_EQ(m->idModulo(), moduleIDs.at(0));
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, TheCodeOfAnotherModuleShowsItOrStartsASecondOne)
{
    const struct
    {
        // No shows the existing module; Yes starts a second module with the same code.
        int answer;
        bool existingShown;
    } cases[] = {{ui::IdNo, true}, {ui::IdYes, false}};
    card({italian(kind(), CodeA, "PRIMA SRL"), italian(kind(), CodeB, "SECONDA SRL")});
    openModule(kind());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        script.clear();
        // The last-module arrow is enabled by hand before each round, so the click at the end of
        // the round can reach it.
        m->nav()->tbn(3)->setEnabled(true);
        script.expect(c.answer);
        type(m->zbt(0), CodeA);
        ASSERT_EQ(script.shown().size(), 1);
        // The question names the existing module's place from its municipality, province, street
        // and number.
        EXPECT_EQ(script.shown().at(0).text,
                  QStringLiteral("Esiste già un modulo con questo codice fiscale\na TORINO (TO)\nin VIA ROMA 1\n"
                                 "vuoi inserirne uno di nuovo?"));
        if (c.existingShown) {
            EXPECT_EQ(m->idModulo(), moduleIDs.at(0));
            EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 2"));
        } else {
            EXPECT_EQ(m->idModulo(), 0);
            EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
            EXPECT_EQ(m->codFiscModulo(), CodeA);
            EXPECT_EQ(m->nav()->Max(), 2);
        }
        // Back to the last module for the next case.
        if (c.existingShown)
            click(m->nav()->tbn(3));
    }
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, ARegistryFirmIsPrefilledAndItsSaveLeavesTheRegistryAlone)
{
    // The firm is in province 4, municipality 78, which the form shows as CUNEO, CN.
    db.insert("Ditte", {{"codFisc", CodeD}, {"ragSoc", "DITTA IN ANAGRAFE"}, {"prvIstat", 4}, {"comIstat", 78},
                        {"via", "CORSO NIZZA"}, {"civico", "9"}, {"cap", "12100"}, {"telefono", "123456"}});
    card({});
    openModule(kind());
    type(m->zbt(0), CodeD);
    EXPECT_TRUE(m->dittaTrovata());
    EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("DITTA IN ANAGRAFE"));
    EXPECT_EQ(m->cmbCom()->Text(), QStringLiteral("CUNEO"));
    EXPECT_EQ(m->zbt(2)->Value().toString(), QStringLiteral("CN"));
    EXPECT_EQ(m->zbt(3)->Value().toString(), QStringLiteral("CORSO NIZZA"));
    EXPECT_EQ(m->zbt(5)->Value().toString(), QStringLiteral("12100"));
    // A prefill from the registry is not counted as a change of the module.
    EXPECT_FALSE(m->modified());
    type(qty(), QStringLiteral("4"));
    click(saveBtn());
    // The save writes only the module: Ditte still has just the one firm.
    EXPECT_EQ(db.count("Ditte"), 1);
    const qint64 id = lastModule();
    EXPECT_EQ(m->idModulo(), id);
    // The address comes from the registry and the typed quantity 4 is stored as 40000.
    EXPECT_EQ(wholeRow(id), expectedRow(kind(), {q(CodeD), "'DITTA IN ANAGRAFE'", "4", "78", "'CORSO NIZZA'", "'9'", "'12100'"},
                                        "0", "NULL", "40000"));
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 1"));
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, AnUnknownCounterpartyIsRegisteredByItsFirstSaveOnly)
{
    card({});
    openModule(kind());
    // A code that is not in Ditte leaves the name empty for the user to fill.
    type(m->zbt(0), CodeB);
    EXPECT_FALSE(m->dittaTrovata());
    EXPECT_TRUE(m->zbt(1)->isEmpty());
    // The name holds an apostrophe, a percent sign and a semicolon, which the saves must write
    // unchanged.
    completeItalian(QStringLiteral("NUOVA DITTA 'X' %;"));
    // A house number with a letter; 12B is stored as text.
    type(m->zbt(4), QStringLiteral("12B"));
    click(saveBtn());
    ASSERT_EQ(db.count("Ditte"), 1);
    const QVariantList firm = [&] {
        QVariantList out;
        for (const char *c : {"codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap", "prefTel", "telefono"})
            out << db.scalar(QStringLiteral("SELECT %1 FROM Ditte").arg(QLatin1String(c)));
        return out;
    }();
    // Phone prefix and number stay NULL: the module form has no boxes for them.
    EXPECT_EQ(firm, (QVariantList{CodeB, "NUOVA DITTA 'X' %;", 1, 272, "VIA PO", "12B", "10121", QVariant(), QVariant()}));
    EXPECT_TRUE(m->dittaTrovata());
    const qint64 id = lastModule();
    // q() is not used for the name, since its apostrophe has to be doubled as SQLite quotes it.
    EXPECT_EQ(wholeRow(id), expectedRow(kind(), {q(CodeB), "'NUOVA DITTA ''X'' %;'", "1", "272", "'VIA PO'", "'12B'", "'10121'"},
                                        "0", "NULL", "125000"));
    // A later change reaches the module only.
    type(m->zbt(1), QStringLiteral("ALTRO NOME"));
    click(saveBtn());
    EXPECT_EQ(wholeRow(id), expectedRow(kind(), {q(CodeB), "'ALTRO NOME'", "1", "272", "'VIA PO'", "'12B'", "'10121'"},
                                        "0", "NULL", "125000"));
    EXPECT_EQ(db.count("Ditte"), 1);
    // The registry keeps the name of the first save.
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM Ditte").toString(), QStringLiteral("NUOVA DITTA 'X' %;"));
    EXPECT_EQ(modules(kind()), 1);
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, ChangesAreOfferedForSavingBeforeEveryMove)
{
    // Each way of leaving a changed module, with each answer.
    enum Move { Navigate, NewModule, TypedCode };
    const struct
    {
        Move move;
        int answer;
        bool moved;
        bool saved;
    } cases[] = {
        {Navigate, ui::IdYes, true, true},   {Navigate, ui::IdNo, true, false},   {Navigate, ui::IdCancel, false, false},
        {NewModule, ui::IdYes, true, true},  {NewModule, ui::IdNo, true, false},  {NewModule, ui::IdCancel, false, false},
        {TypedCode, ui::IdYes, true, true},  {TypedCode, ui::IdNo, true, false},  {TypedCode, ui::IdCancel, false, false},
    };
    card({italian(kind(), CodeA, "PRIMA SRL"), italian(kind(), CodeB, "SECONDA SRL")});
    openModule(kind());
    int n = 0;
    for (const auto &c : cases) {
        // The move and the answer are joined into one number for the trace.
        SCOPED_TRACE(int(c.move) * 10 + c.answer);
        // A new module left by the previous round is first left for the first module, then the
        // last.
        if (m->idModulo() == 0)
            click(m->nav()->tbn(0));
        click(m->nav()->tbn(3));
        ASSERT_EQ(m->idModulo(), moduleIDs.at(1));
        // A different name each round, so the saved check cannot match an earlier round's value.
        const QString name = QStringLiteral("NOME %1").arg(++n);
        type(m->zbt(1), name);
        ASSERT_TRUE(m->modified());
        script.clear();
        script.expect(c.answer);
        switch (c.move) {
        case Navigate: click(m->nav()->tbn(0)); break;
        case NewModule: click(btn(d().btnNew)); break;
        case TypedCode: type(m->zbt(0), CodeC); break;
        }
        EXPECT_EQ(texts(), QStringList{Asked});
        // The stored name matches only when the answer was Yes.
        EXPECT_EQ(col(moduleIDs.at(1), "ragSoc").toString() == name, c.saved);
        if (c.moved) {
            EXPECT_NE(m->idModulo(), moduleIDs.at(1));
        } else {
            EXPECT_EQ(m->idModulo(), moduleIDs.at(1));
            EXPECT_EQ(m->zbt(1)->Value().toString(), name);
            EXPECT_TRUE(m->modified());
            EXPECT_EQ(m->zbt(0)->Text(), CodeB);
            EXPECT_EQ(m->codFiscModulo(), CodeB);
            // Dropped by showing the module again.
            script.expect(ui::IdNo);
            click(m->nav()->tbn(0));
        }
    }
    // No round adds a row: even New after Yes only saves the changed module and opens an unsaved
    // new one.
    EXPECT_EQ(modules(kind()), 2);
}

// A name still being typed is not lost on any way out of the module: the navigator,
// "Nuova", "Chiudi", the close box, a module chosen in the list, a menu chosen with the
// mouse, from the keys (the menu bar takes the focus) or by its accelerator, and
// closing the program ask, the box showing the typed name while the question is open;
// Yes takes it and saves, No drops it, Cancel keeps it in its box with the cursor there
// and no other box shows a selection. The module shown chosen in the list, and the
// list of a single module with its "Lista non disponibile.", keep it too: "Chiudi"
// asks then.
TEST_P(SharedTest, ANameBeingTypedIsKeptOnEveryWayOutOfTheModule)
{
    // The notice shown when the list has fewer than two modules.
    const QString NoList = QStringLiteral("Lista non disponibile.");
    enum Way
    {
        Navigate,
        NewModule,
        Chiudi,
        CloseBox,
        ListOther,
        ListSame,
        OneModuleList,
        MenuSwitch,
        KeysMenuSwitch,
        KeysMenuDialog,
        Accelerator,
        ProgramClose,
        KeysProgramClose,
    };
    const struct
    {
        const char *name;
        Way way;
        int answer; // 0: no question
        bool stays; // the module form stays open
        int shown;  // the module shown afterwards: its index, -1 a new one
    } cases[] = {
        {"navigator, Yes", Navigate, ui::IdYes, true, 0},
        {"Nuovo modulo, No", NewModule, ui::IdNo, true, -1},
        {"Chiudi, Yes", Chiudi, ui::IdYes, false, 0},
        {"close box, Cancel", CloseBox, ui::IdCancel, true, 1},
        // The list's question threw the name away on Cancel.
        {"list, another module, Yes", ListOther, ui::IdYes, true, 0},
        {"list, another module, No", ListOther, ui::IdNo, true, 0},
        // The tax code showed its text selected, the cursor in the name.
        {"list, another module, Cancel", ListOther, ui::IdCancel, true, 1},
        {"list, the module shown", ListSame, 0, true, 1},
        {"menu switch by the mouse, Yes", MenuSwitch, ui::IdYes, false, 0},
        {"menu switch by the mouse, Cancel", MenuSwitch, ui::IdCancel, true, 1},
        // From the keys the module closed without a question and the name was lost.
        {"menu switch from the keys, Yes", KeysMenuSwitch, ui::IdYes, false, 0},
        {"menu switch from the keys, No", KeysMenuSwitch, ui::IdNo, false, 0},
        {"menu switch from the keys, Cancel", KeysMenuSwitch, ui::IdCancel, true, 1},
        {"import dialog from the keys, No", KeysMenuDialog, ui::IdNo, false, 0},
        {"import dialog from the keys, Cancel", KeysMenuDialog, ui::IdCancel, true, 1},
        {"accelerator, Yes", Accelerator, ui::IdYes, false, 0},
        {"accelerator, Cancel", Accelerator, ui::IdCancel, true, 1},
        {"closing the program, No", ProgramClose, ui::IdNo, false, 0},
        {"closing the program, Cancel", ProgramClose, ui::IdCancel, true, 1},
        {"Chiudi of the program from the keys, Yes", KeysProgramClose, ui::IdYes, false, 0},
        {"Chiudi of the program from the keys, Cancel", KeysProgramClose, ui::IdCancel, true, 1},
        // After "Lista non disponibile." the name was gone and "Chiudi" asked nothing.
        {"list of one module", OneModuleList, 0, true, 0},
    };
    // Kept by the factory, which outlives the test.
    const auto imports = std::make_shared<int>(0);
    // The import form's factory only counts its calls and builds no form.
    registerForm(FormId::Importa, [imports](QWidget *) {
        ++*imports;
        return nullptr;
    });
    form->menu(QStringLiteral("mmSviluppo"))->menuAction()->setVisible(true);
    QStringList during; // the name box's text while each box is open
    // Runs while each message box is open and notes the name box's text; m is checked since the
    // form may already be gone.
    script.whileOpen = [&] {
        if (m)
            during << m->zbt(1)->Text();
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        *imports = 0;
        form->show();
        // A new card is built on the first round and for the one-module case; later rounds reuse
        // the two-module card, and the open form if it is still up.
        if (c.way == OneModuleList || n == 0) {
            unloadAllForms();
            if (c.way == OneModuleList)
                card({italian(kind(), CodeC, "UNICA SRL")});
            else
                card({italian(kind(), CodeA, "PRIMA SRL"), italian(kind(), CodeB, "SECONDA SRL")});
        }
        // The form is opened again only when the previous case closed it.
        if (!m)
            openModule(kind());
        // The index of the last module: 1 on the two-module card, 0 on the one-module card.
        const int last = int(moduleIDs.size()) - 1;
        if (m->idModulo() == 0)
            click(m->nav()->tbn(0));
        click(m->nav()->tbn(3));
        ASSERT_EQ(m->idModulo(), moduleIDs.at(last));
        const QString name = QStringLiteral("NOME %1").arg(++n);
        typeOnly(m->zbt(1), name);
        script.clear();
        during.clear();
        // A box is expected either for a scripted answer or for the one-module list's notice,
        // which is answered with OK.
        const bool boxShown = c.answer || c.way == OneModuleList;
        if (boxShown)
            script.expect(c.answer ? c.answer : ui::IdOk);
        bool listSeen = false;
        // For the list cases, picks row 0 (another module) or the last row (the module shown) and
        // confirms with tbb(0).
        TopLevelPoller poller([&](QWidget *w) {
            auto *list = qobject_cast<PickList *>(w);
            if (!list || listSeen)
                return;
            listSeen = true;
            ListView *lv = list->frame().lv();
            lv->setSelectedItem(lv->item(c.way == ListSame ? last : 0));
            click(list->frame().tbb(0));
        });
        switch (c.way) {
        // The centre of the close button comes from the frame's own caption-button rectangle, so
        // the click lands on it whatever the title bar's layout.
        case CloseBox: {
            FormWindow *frame = FormWindow::find(m);
            const QPoint at = frame->captionButtonRect(QStyle::SC_TitleBarCloseButton).center();
            QTest::mouseMove(frame, frame->rect().center());
            QTest::mouseMove(frame, at);
            windowClick(frame, at);
            break;
        }
        case MenuSwitch: chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 0)); break;
        case KeysMenuSwitch: chooseByKeys('S', "S"); break;
        case KeysMenuDialog: chooseByKeys('U', "ID"); break;
        // F2 is pressed in the name box itself, with the text still being typed.
        case Accelerator: QTest::keyClick(m->zbt(1)->editBox(), Qt::Key_F2); break;
        case ProgramClose: form->close(); break;
        case KeysProgramClose: chooseByKeys('S', "C"); break;
        case Navigate: windowClick(m->nav()->tbn(0)); break;
        case NewModule: windowClick(btn(d().btnNew)); break;
        case Chiudi: windowClick(btn(d().btnClose)); break;
        // ListOther, ListSame and OneModuleList all press the list button; the poller or the
        // notice does the rest.
        default: windowClick(btn(d().btnList)); break;
        }
        settle();
        EXPECT_EQ(listSeen, c.way == ListOther || c.way == ListSame);
        EXPECT_EQ(texts(), boxShown ? QStringList{c.answer ? Asked : NoList} : QStringList());
        EXPECT_EQ(during, boxShown ? QStringList{name} : QStringList());
        // The stored name changes only when Yes was given.
        EXPECT_EQ(col(moduleIDs.at(last), "ragSoc").toString() == name, c.answer == ui::IdYes);
        ASSERT_EQ(bool(m), c.stays);
        if (m) {
            EXPECT_EQ(m->idModulo(), c.shown < 0 ? 0 : moduleIDs.at(c.shown));
        }
        // The import factory runs once, and only when the import route was taken and the module
        // let it through.
        EXPECT_EQ(*imports, c.way == KeysMenuDialog && !c.stays ? 1 : 0);
        // The main window is hidden only when a program-closing route went through.
        EXPECT_EQ(form->isVisible(), c.stays || (c.way != ProgramClose && c.way != KeysProgramClose));
        // After Cancel, or with no question, the typed name must still be in its box, and closing
        // must still offer it.
        if (c.answer == ui::IdCancel || c.answer == 0) {
            // Still being typed: "Chiudi" asks, and Yes takes it.
            ASSERT_TRUE(activate(form.get()));
            EXPECT_EQ(m->zbt(1)->Text(), name);
            EXPECT_SOON(focused(m->zbt(1)));
            // An empty string from the helper means no box but the focused one shows a selection.
            EXPECT_EQ(unfocusedBoxesShowingASelection(m), "");
            script.clear();
            script.expect(ui::IdYes);
            windowClick(btn(d().btnClose));
            settle();
            EXPECT_EQ(texts(), QStringList{Asked});
            EXPECT_FALSE(m);
            EXPECT_EQ(col(moduleIDs.at(last), "ragSoc").toString(), name);
        }
        recorded.expectAllAnswered();
    }
}

TEST_P(SharedTest, ListAndRegistryPicksAskBeforeLeavingAChange)
{
    db.insert("Ditte", {{"codFisc", CodeD}, {"ragSoc", "DITTA IN ANAGRAFE"}, {"prvIstat", 1}, {"comIstat", 272}, {"via", "VIA XX"}});
    card({italian(kind(), CodeA, "PRIMA SRL"), italian(kind(), CodeB, "SECONDA SRL")});
    openModule(kind());
    const struct
    {
        // true picks from the module list, false from the registry.
        bool list;
        int answer;
        bool moved;
    } cases[] = {{true, ui::IdCancel, false}, {true, ui::IdNo, true},  {true, ui::IdYes, true},
                 {false, ui::IdCancel, false}, {false, ui::IdNo, true}, {false, ui::IdYes, true}};
    int n = 0;
    for (const auto &c : cases) {
        // The trace shows the pick kind as 1 or 0, then the answer.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.list).arg(c.answer).toStdString());
        if (m->idModulo() == 0)
            click(m->nav()->tbn(0));
        click(m->nav()->tbn(3));
        ASSERT_EQ(m->idModulo(), moduleIDs.at(1));
        const QString name = QStringLiteral("CAMBIATO %1").arg(++n);
        type(m->zbt(1), name);
        script.clear();
        script.expect(c.answer);
        bool seen = false;
        TopLevelPoller poller([&](QWidget *w) {
            if (seen)
                return;
            // Picks the first row of whichever dialog the case expects and confirms with tbb(0).
            if (auto *list = qobject_cast<PickList *>(w); list && c.list) {
                seen = true;
                // The list window takes its caption from the descriptor of the module's kind.
                EXPECT_EQ(list->windowTitle(), d().listCaption);
                ListView *lv = list->frame().lv();
                lv->setSelectedItem(lv->item(0));
                click(list->frame().tbb(0));
            } else if (auto *registry = qobject_cast<Anagrafiche *>(w); registry && !c.list) {
                seen = true;
                activate(registry);
                // Ditte holds just the one firm inserted above, so the first row is CodeD.
                registry->lv()->setSelectedItem(registry->lv()->item(0));
                click(registry->tbb(0));
            }
        });
        click(btn(c.list ? d().btnList : d().btnRegistry));
        EXPECT_TRUE(seen);
        EXPECT_EQ(texts(), QStringList{Asked});
        if (!c.moved) {
            EXPECT_EQ(m->idModulo(), moduleIDs.at(1));
            EXPECT_TRUE(m->modified());
        } else if (c.list) {
            EXPECT_EQ(m->idModulo(), moduleIDs.at(0));
            EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 2"));
        } else {
            // A registry pick starts a new module with the firm's code and name.
            EXPECT_EQ(m->idModulo(), 0);
            EXPECT_EQ(m->codFiscModulo(), CodeD);
            EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("DITTA IN ANAGRAFE"));
        }
        // Any move that went through leaves the form unchanged.
        EXPECT_FALSE(m->modified() && c.moved);
        EXPECT_EQ(col(moduleIDs.at(1), "ragSoc").toString() == name, c.answer == ui::IdYes);
        if (!c.moved) {
            // After Cancel the change is still pending when the next round starts; a No is queued
            // for it.
            script.expect(ui::IdNo);
        }
    }
    EXPECT_EQ(modules(kind()), 2);
}

TEST_P(SharedTest, ARefusedSaveCancelsTheMoveAtTheFirstGap)
{
    enum Move { Navigate, TypedCode };
    for (Move move : {Navigate, TypedCode}) {
        SCOPED_TRACE(int(move));
        card({italian(kind(), CodeA, "PRIMA SRL"), italian(kind(), CodeB, "SECONDA SRL")});
        openModule(kind());
        // The street emptied by code (required once at the box), then a change.
        m->zbt(3)->setValue(QVariant());
        type(m->zbt(4), QStringLiteral("7"));
        script.clear();
        // Yes to the save question, then OK to the notice for the missing street.
        script.expect(ui::IdYes);
        script.expect(ui::IdOk);
        if (move == Navigate)
            click(m->nav()->tbn(0));
        else
            type(m->zbt(0), CodeC);
        EXPECT_EQ(texts(), (QStringList{Asked, "Attenzione, campo via richiesto."}));
        EXPECT_EQ(m->idModulo(), moduleIDs.at(1));
        EXPECT_EQ(navText(), QStringLiteral("Modulo 2 di 2"));
        if (move == Navigate) {
            // The focus is put on the empty street box.
            EXPECT_TRUE(focused(m->zbt(3)));
        } else {
            // The module's own code is put back, the focus stays on it.
            EXPECT_EQ(m->zbt(0)->Text(), CodeB);
            EXPECT_EQ(m->codFiscModulo(), CodeB);
            EXPECT_TRUE(focused(m->zbt(0)));
        }
        EXPECT_TRUE(m->modified());
        // The number typed was not written: the row keeps 1.
        EXPECT_EQ(col(moduleIDs.at(1), "civico").toString(), QStringLiteral("1"));
        EXPECT_EQ(modules(kind()), 2);
        unloadAllForms();
        // Clears the declarations, so the next round's card() adds its own again.
        db.connection().execute(QStringLiteral("DELETE FROM SezAnag"));
    }
    recorded.expectAllAnswered();
}

// The module's row changed by another program while it is shown: the save is
// refused, at every try, with the other program's values left in the file and the
// user's in the form.
TEST_P(SharedTest, ASaveOfAModuleAnotherProgramChangedIsRefused)
{
    card({italian(kind(), CodeA, "PRIMA SRL"), italian(kind(), CodeB, "SECONDA SRL")});
    openModule(kind());
    const qint64 id = moduleIDs.at(1);
    ASSERT_EQ(m->idModulo(), id);
    // Writes through a separate connection on the file, so the form's own connection does not see
    // the change happen.
    ASSERT_TRUE(writeAsAnotherProgram(db.path(), QStringLiteral("UPDATE %1 SET via = 'VIA ESTERNA' WHERE %2 = %3")
                                                     .arg(table(), keyColumn())
                                                     .arg(id)));
    type(m->zbt(1), QStringLiteral("NUOVA SRL"));
    // Two tries, so the refusal is shown to hold at every save, not just the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        script.clear();
        script.expect(ui::IdOk);
        click(saveBtn());
        // The helper checks the row-changed box under the given caption.
        expectRowChangedBox(QStringLiteral("Salvataggio modulo"));
        EXPECT_TRUE(m->modified());
        EXPECT_EQ(navText(), QStringLiteral("Modulo 2 di 2"));
        EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("NUOVA SRL"));
        EXPECT_EQ(col(id, "via").toString(), QStringLiteral("VIA ESTERNA"));
        EXPECT_EQ(col(id, "ragSoc").toString(), QStringLiteral("SECONDA SRL"));
    }
}

// A save whose transaction cannot begin (one of the connection's own still open)
// writes nothing: one box, in Italian, and the user's values stay in the form.
TEST_P(SharedTest, ASaveWhoseTransactionCannotBeginWritesNothing)
{
    card({italian(kind(), CodeA, "PRIMA SRL")});
    openModule(kind());
    const qint64 id = moduleIDs.at(0);
    ASSERT_EQ(m->idModulo(), id);
    type(m->zbt(1), QStringLiteral("NUOVA SRL"));
    db::Connection &cnn = dbClass->quvCnn;
    // A BEGIN on the form's own connection makes the save's BEGIN fail, since SQLite does not nest
    // transactions.
    ASSERT_TRUE(cnn.execute("BEGIN"));
    // sqlite3_total_changes64 counts the rows changed on the connection; the difference measured
    // around the click shows whether the save wrote anything.
    const qint64 changesBefore = sqlite3_total_changes64(cnn.handle());
    script.expect(ui::IdOk);
    click(saveBtn());
    const qint64 written = sqlite3_total_changes64(cnn.handle()) - changesBefore;
    // The transaction is rolled back before the expectations, so the connection is out of it
    // whatever they find.
    ASSERT_TRUE(cnn.execute("ROLLBACK"));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(texts(), QStringList{"Un'altra operazione sul database è in corso: riprovare al suo termine.\nSQLite"});
    EXPECT_TRUE(m->modified());
    EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("NUOVA SRL"));
    EXPECT_EQ(col(id, "ragSoc").toString(), QStringLiteral("PRIMA SRL"));
}

TEST_P(SharedTest, DeletingTheOnlyTheLastOrAMiddleModule)
{
    const struct
    {
        int modules;
        int position;   // 1-based, the module deleted
        int shownAfter; // index of the module shown after, -1 a new one
        QString nav;
    } cases[] = {{1, 1, -1, "Nuovo modulo"}, {3, 3, 1, "Modulo 2 di 2"}, {3, 2, 2, "Modulo 2 di 2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        QList<fx::Module> list;
        for (int i = 0; i < c.modules; ++i)
            list << italian(kind(), QStringList{CodeA, CodeB, CodeC}.at(i), QStringLiteral("DITTA %1").arg(i));
        card(list);
        openModule(kind());
        // The form opens on the last module; one step back reaches position 2 for the middle case.
        if (c.position < c.modules)
            click(m->nav()->tbn(1));
        ASSERT_EQ(m->nav()->Value(), c.position);
        script.clear();
        // No first, which leaves the count as it was, then Yes, which deletes.
        script.expect(ui::IdNo);
        click(btn(d().btnDelete));
        EXPECT_EQ(modules(kind()), c.modules);
        script.expect(ui::IdYes);
        click(btn(d().btnDelete));
        EXPECT_EQ(texts(), (QStringList{"Elimino modulo corrente,\nsei sicuro?", "Elimino modulo corrente,\nsei sicuro?"}));
        // The second button, No, is the default.
        EXPECT_EQ(script.shown().at(0).style, ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2);
        EXPECT_EQ(modules(kind()), c.modules - 1);
        // COUNT(*) over the deleted key is 0 once the row is gone.
        EXPECT_EQ(col(moduleIDs.at(c.position - 1), "COUNT(*)").toInt(), 0);
        EXPECT_EQ(navText(), c.nav);
        EXPECT_EQ(m->idModulo(), c.shownAfter < 0 ? 0 : moduleIDs.at(c.shownAfter));
        EXPECT_EQ(m->origine(), Counterparty::Origine::Italia);
        // After a delete the focus is put on the tax code.
        EXPECT_TRUE(focused(m->zbt(0)));
        unloadAllForms();
        db.connection().execute(QStringLiteral("DELETE FROM SezAnag"));
    }
    recorded.expectAllAnswered();
}

TEST_P(TypedCapTest, RegulationCodeIsRefusedAtEveryExitAndCapOnce)
{
    // The abroad module comes first, so the form opens on the Italian one.
    card({abroad(kind(), QString(), "ESTERA SA"), italian(kind(), CodeA, "PRIMA SRL")});
    openModule(kind());
    const QString capWrong = QStringLiteral("Attenzione, C.A.P. digitato formalmente errato.");
    script.expect(ui::IdOk);
    // A four-digit CAP draws one notice at typing; the exit lets it through without a second one.
    type(m->zbt(5), QStringLiteral("1012"));
    EXPECT_TRUE(focused(m->zbt(5)));
    leave(m->zbt(5));
    EXPECT_FALSE(focused(m->zbt(5)));
    EXPECT_EQ(texts(), QStringList{capWrong});
    // Let through unchanged, the CAP is a change of the module.
    EXPECT_TRUE(m->modified());
    // A municipality picked afterwards brings its own CAP.
    pickMunicipality(QStringLiteral("CUNEO"));
    EXPECT_EQ(m->zbt(5)->Value().toString(), QStringLiteral("12100"));
    EXPECT_EQ(m->zbt(2)->Value().toString(), QStringLiteral("CN"));
    // No drops the change as the form goes to the first module, the one abroad.
    script.expect(ui::IdNo);
    click(m->nav()->tbn(0));
    ASSERT_EQ(m->origine(), Counterparty::Origine::Estero);
    script.clear();
    const QString regWrong = QStringLiteral("Attenzione, Codice regolamento (CE) 1013/2006 errato.");
    zebText *reg = m->zbt(d().boxRegCE);
    script.expect(ui::IdOk);
    // The code is refused at typing and again at the exit, the focus kept in the box.
    type(reg, QStringLiteral("ZZ99"));
    script.expect(ui::IdOk);
    leave(reg);
    EXPECT_TRUE(focused(reg));
    EXPECT_EQ(texts(), (QStringList{regWrong, regWrong}));
    // A lower-case code is taken and shown in upper case.
    type(reg, QStringLiteral("b1010"));
    EXPECT_FALSE(focused(reg));
    EXPECT_EQ(reg->Value().toString(), QStringLiteral("B1010"));
    EXPECT_TRUE(m->modified());
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, ASavedItalianModuleSwitchedAbroadAndBack)
{
    card({italian(kind(), CodeA, "PRIMA SRL")});
    openModule(kind());
    // Estero clears the municipality and the province, street, number and CAP boxes.
    choose(m->opt(d().optEstero));
    EXPECT_EQ(m->origine(), Counterparty::Origine::Estero);
    EXPECT_TRUE(m->modified());
    EXPECT_EQ(m->cmbCom()->Value(), 0);
    for (int i : {2, 3, 4, 5})
        EXPECT_TRUE(m->zbt(i)->isEmpty()) << i;
    EXPECT_FALSE(m->cmbCom()->Enabled());
    EXPECT_TRUE(m->cmbNaz()->Enabled());
    // Abroad the tax code is not required.
    EXPECT_EQ(m->zbt(0)->Required(), 0);
    m->cmbNaz()->setValue(2);
    // A negative index marks a kind without a regulation code box.
    if (d().boxRegCE >= 0)
        m->zbt(d().boxRegCE)->setValue(QStringLiteral("GC030"));
    for (int i : d().activityBoxes)
        m->zbt(i)->setValue(1);
    // Back in Italy the country, the regulation code and the activities are reset.
    choose(m->opt(d().optItalia));
    EXPECT_EQ(m->cmbNaz()->Value().toInt(), 0);
    if (d().boxRegCE >= 0) {
        EXPECT_TRUE(m->zbt(d().boxRegCE)->isEmpty());
    }
    for (int i : d().activityBoxes)
        EXPECT_EQ(m->zbt(i)->Value().toDouble(), 0.0) << i;
    choose(m->opt(d().optEstero));
    m->cmbNaz()->setValue(3);
    if (!d().activityBoxes.isEmpty())
        m->zbt(d().activityBoxes.first())->setValue(1);
    click(saveBtn());
    EXPECT_FALSE(m->modified());
    // The address boxes are empty and province and municipality 0; the quantity 5 from italian()
    // is stored as 50000, and the first activity set to 1 as 10000.
    QStringList expected = expectedRow(kind(), {q(CodeA), "'PRIMA SRL'", "0", "0", "NULL", "NULL", "NULL"}, "3", "NULL",
                                       "50000", {"10000", "1", "0", "1", "0", "1"});
    // Index 2 is Privati only in ModRif; the row built by italian() has 0 there and the save
    // leaves it for DR too.
    if (!unitCard)
        expected[2] = "0"; // the stored row's Privati, which DR never writes
    EXPECT_EQ(wholeRow(moduleIDs.at(0)), expected);
    EXPECT_EQ(m->origine(), Counterparty::Origine::Estero);
    recorded.expectAllAnswered();
}

// A click on an origin is taken from any tax code; the code is checked by the
// origin chosen when the focus next leaves it.
TEST_P(SharedTest, AClickOnAnOriginIsAlwaysTaken)
{
    card({});
    // The helper runs its own cases, opening the module and unloading the forms through the two
    // callbacks.
    originclicks::expectTaken<SharedTest, Counterparty::Origine>(
        *this, [this] { openModule(kind()); }, [this] { unloadAllForms(); });
    recorded.expectAllAnswered();
}

// Emptying the tax code abroad removes it (kept and written again otherwise).
TEST_P(SharedTest, EmptyingTheTaxCodeAbroadSavesNoCode)
{
    card({abroad(kind(), CodeB, "ESTERA SA")});
    openModule(kind());
    // An empty text is typed into the tax code.
    type(m->zbt(0), QString());
    EXPECT_EQ(m->codFiscModulo(), QString());
    EXPECT_TRUE(m->modified());
    click(saveBtn());
    // The saved row has NULL, not an empty string.
    EXPECT_TRUE(col(moduleIDs.at(0), "codFisc").isNull());
    EXPECT_EQ(modules(kind()), 1);
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, RowsOfOtherToolsWithNullsOrUnknownCodes)
{
    // A country 99 with no Privati column set.
    fx::Module unknownCountry{tipoModOf(kind()), fx::Fields().set("ragSoc", "ESTERA").set("prvIstat", 0).set("comIstat", 0).set("nazID", 99).qty("qtaMod", 1), {}};
    // Municipality 999 with no country set.
    fx::Module nulls{tipoModOf(kind()), fx::Fields().set("codFisc", CodeA).set("ragSoc", "NULLI").set("prvIstat", 1).set("comIstat", 999).qty("qtaMod", 1), {}};
    card({unknownCountry, nulls});
    openModule(kind());
    // Null Privati and nazID, a municipality missing from Comuni: Italy with an empty picker.
    EXPECT_EQ(m->origine(), Counterparty::Origine::Italia);
    EXPECT_EQ(m->cmbCom()->Value(), 0);
    EXPECT_EQ(m->cmbNaz()->Value().toInt(), 0);
    type(qty(), QStringLiteral("2"));
    script.expect(ui::IdOk);
    // The save is refused with the municipality missing, and the row keeps 999.
    click(saveBtn());
    EXPECT_EQ(texts(), QStringList{"Attenzione, campo comune richiesto."});
    EXPECT_TRUE(focused(m->cmbCom()));
    EXPECT_EQ(col(moduleIDs.at(1), "comIstat").toInt(), 999);
    script.expect(ui::IdNo);
    click(m->nav()->tbn(0));
    // The first module, with country 99, shows as abroad with an empty country picker.
    EXPECT_EQ(m->origine(), Counterparty::Origine::Estero);
    EXPECT_EQ(m->cmbNaz()->Value().toInt(), 0);
    EXPECT_FALSE(m->modified());
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, ClosingAsksOnlyWhenTheUserCloses)
{
    card({italian(kind(), CodeA, "PRIMA SRL")});
    openModule(kind());
    type(m->zbt(1), QStringLiteral("CAMBIATO"));
    // Cancel keeps the form open with the change.
    script.expect(ui::IdCancel);
    click(btn(d().btnClose));
    ASSERT_TRUE(m);
    EXPECT_EQ(texts(), QStringList{Asked});
    // No closes and drops the change.
    script.expect(ui::IdNo);
    click(btn(d().btnClose));
    // Lets the closed form's deferred deletion run before m is checked.
    QTest::qWait(0);
    EXPECT_FALSE(m);
    EXPECT_EQ(col(moduleIDs.at(0), "ragSoc").toString(), QStringLiteral("PRIMA SRL"));
    openModule(kind());
    type(m->zbt(1), QStringLiteral("CAMBIATO"));
    script.clear();
    script.expect(ui::IdYes);
    click(btn(d().btnClose));
    QTest::qWait(0);
    EXPECT_FALSE(m);
    EXPECT_EQ(col(moduleIDs.at(0), "ragSoc").toString(), QStringLiteral("CAMBIATO"));
    EXPECT_EQ(moduloAperto, 0);
    // Closing gives the card back: it is enabled again.
    EXPECT_TRUE(theCard->isEnabled());

    openModule(kind());
    type(m->zbt(1), QStringLiteral("PERSO"));
    // Left in a required box emptied: switching forms checks nothing.
    m->zbt(0)->SetFocus();
    m->zbt(0)->SelectAll();
    QTest::keyClick(m->zbt(0)->editBox(), Qt::Key_Delete);
    script.clear();
    // The switch asks nothing and PERSO is not written.
    EXPECT_TRUE(cambiaForm(FormId::SA1));
    EXPECT_FALSE(m);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(col(moduleIDs.at(0), "ragSoc").toString(), QStringLiteral("CAMBIATO"));
    recorded.expectAllAnswered();
}

TEST_P(SharedTest, CompactLayoutBelowItsThreshold)
{
    // DR moves its quantity panel up; the others put the country panel in the
    // address panel's place.
    const int threshold = std::map<int, int>{{fx::RT, 6660}, {fx::DR, 8025}, {UO, 6060}, {UD, 6060}}.at(kind());
    // One pixel (15 twips) below the threshold and exactly at it: the layout is compact only
    // strictly below.
    for (int available : {threshold - 15, threshold}) {
        SCOPED_TRACE(available);
        card({italian(kind(), CodeA, "PRIMA SRL"), abroad(kind(), CodeB, "ESTERA")});
        openModule(kind(), available);
        // openModule turns the twips into pixels at 15 to a pixel, and the module reports the same
        // twips back.
        EXPECT_EQ(m->altezzaDisponibile(), available);
        const bool compact = available < threshold;
        EXPECT_EQ(m->compact(), compact);
        zebLabel *italy = m->zbl(d().panelItaly);
        zebLabel *abroadPanel = m->zbl(d().panelAbroad);
        zebLabel *quantity = m->zbl(d().panelQuantity);
        // For example RT_SP at 6645 twips gives the names rt-sp-6645-estero.png and
        // rt-sp-6645-italia.png.
        const QString form = QString::fromStdString(kindName({kind(), 0})).toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        const QString name = QStringLiteral("%1-%2").arg(form).arg(available);
        shot(mdiClientArea(), name + QStringLiteral("-estero.png"));
        // The last module is abroad.
        EXPECT_EQ(italy->Visible(), !compact);
        EXPECT_TRUE(abroadPanel->Visible());
        if (compact) {
            // In compact layout the abroad panel takes the Italian panel's top, or for DR sits
            // right below the quantity panel.
            EXPECT_EQ(abroadPanel->Top(), kind() != fx::DR ? italy->Top() : quantity->Top() + quantity->Height());
            if (kind() == fx::DR) {
                EXPECT_EQ(quantity->Top(), italy->Top());
            }
        }
        script.expect(ui::IdNo);
        click(m->nav()->tbn(0));
        shot(mdiClientArea(), name + QStringLiteral("-italia.png"));
        EXPECT_TRUE(italy->Visible());
        EXPECT_EQ(abroadPanel->Visible(), !compact);
        if (compact && kind() == fx::DR) {
            // Shown in Italy, DR puts its quantity panel right below the Italian panel.
            EXPECT_EQ(quantity->Top(), italy->Top() + italy->Height());
        }
        script.clear();
        unloadAllForms();
        db.connection().execute(QStringLiteral("DELETE FROM SezAnag"));
    }
}

TEST_P(SharedTest, BottomButtonsAreSpreadEvenly)
{
    card({});
    openModule(kind());
    // The form's width in twips, at 15 to a pixel.
    const int inner = m->width() * 15;
    zebButton *save = saveBtn();
    const int l = save->Left(), w = save->Width();
    // Four buttons of width w, margins l on both sides and three equal gaps. For example, inner
    // 15000, l 150 and w 1800 give g = 2500, New at 4450, Delete at 8750 and Close at 13050.
    const int g = (inner - 2 * l - 4 * w) / 3;
    EXPECT_EQ(btn(d().btnClose)->Left(), inner - w - l);
    EXPECT_EQ(btn(d().btnNew)->Left(), l + w + g);
    EXPECT_EQ(btn(d().btnDelete)->Left(), l + 2 * (w + g));
}

// ---- RT only

namespace {
using RtTest = ModuleFixture;
}

TEST_F(RtTest, PrivatePersonsComeFirstWhateverTheOrderOfCreation)
{
    // The private-persons module is created last.
    card({italian(fx::RT, CodeA, "PRIMA SRL"), italian(fx::RT, CodeB, "SECONDA SRL"), privati()});
    openModule(fx::RT);
    EXPECT_TRUE(m->privatiPresente());
    // The last in the navigator's order is the second module created, since private persons come
    // first.
    EXPECT_EQ(m->idModulo(), moduleIDs.at(1));
    click(m->nav()->tbn(0));
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 3"));
    EXPECT_EQ(m->idModulo(), moduleIDs.at(2));
    EXPECT_EQ(m->origine(), Counterparty::Origine::Privati);
    // A saved private-persons module keeps its origin.
    EXPECT_FALSE(m->opt(1)->Enabled());
    EXPECT_FALSE(m->opt(2)->Enabled());
    EXPECT_FALSE(m->zbt(0)->Enabled());
    EXPECT_TRUE(focused(qty()));
    // The list names it "*** Privati ***".
    QStringList names;
    TopLevelPoller poller([&](QWidget *w) {
        if (auto *list = qobject_cast<PickList *>(w); list && names.isEmpty()) {
            ListView *lv = list->frame().lv();
            // Column 2 of each list row holds the name.
            for (int i = 0; i < lv->count(); ++i)
                names << ListView::text(lv->item(i), 2);
            // tbb(1) closes the list without picking.
            click(list->frame().tbb(1));
        }
    });
    // With private persons shown, this button is disabled and no list opens.
    click(m->zbb(0)); // disabled with "Privati"
    EXPECT_TRUE(names.isEmpty());
    // Once the form has moved on from the private-persons module, the same button opens the list.
    click(m->nav()->tbn(2));
    click(m->zbb(0));
    EXPECT_EQ(names, (QStringList{"*** Privati ***", "PRIMA SRL", "SECONDA SRL"}));
}

TEST_F(RtTest, ANewPrivatePersonsModuleIsSavedAsModuleOneWithMinusOne)
{
    card({italian(fx::RT, CodeA, "PRIMA SRL"), italian(fx::RT, CodeB, "SECONDA SRL")});
    openModule(fx::RT);
    type(m->zbt(1), QStringLiteral("PERSO"));
    // No prompt: the change is dropped.
    choose(m->opt(0));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(m->idModulo(), 0);
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(m->zbt(0)->isEmpty());
    EXPECT_TRUE(m->zbt(1)->isEmpty());
    // A new one may still change its origin.
    EXPECT_TRUE(m->opt(1)->Enabled());
    type(qty(), QStringLiteral("3"));
    click(saveBtn());
    EXPECT_TRUE(m->privatiPresente());
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 3"));
    const qint64 id = lastModule();
    EXPECT_EQ(m->idModulo(), id);
    EXPECT_EQ(row(id, {"Privati", "codFisc", "ragSoc", "prvIstat", "comIstat", "nazID", "regCE", "umiMod"}),
              (QStringList{"-1", "NULL", "NULL", "0", "0", "0", "NULL", "1"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModRif WHERE Privati = 1").toInt(), 0);
    EXPECT_EQ(col(moduleIDs.at(1), "ragSoc").toString(), QStringLiteral("SECONDA SRL"));
    // No firm is registered for private persons.
    EXPECT_EQ(db.count("Ditte"), 0);
    EXPECT_FALSE(m->opt(1)->Enabled());
    EXPECT_TRUE(focused(qty()));

    // "Privati" elsewhere leads back to it, dropping changes unasked.
    click(m->nav()->tbn(3));
    type(m->zbt(1), QStringLiteral("PERSO ANCORA"));
    choose(m->opt(0));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(m->idModulo(), id);
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 3"));
    EXPECT_EQ(modules(fx::RT), 3);
    EXPECT_EQ(col(moduleIDs.at(1), "ragSoc").toString(), QStringLiteral("SECONDA SRL"));

    // Once deleted, "Privati" starts a new one.
    script.expect(ui::IdYes);
    // zbb(6) deletes the shown module, confirmed with Yes.
    click(m->zbb(6));
    EXPECT_FALSE(m->privatiPresente());
    choose(m->opt(0));
    EXPECT_EQ(m->idModulo(), 0);
    recorded.expectAllAnswered();
}

TEST_F(RtTest, QuantityIsWarnedOnceAtTheBoxAndRequiredBySave)
{
    card({});
    openModule(fx::RT);
    // Private persons, so only the quantity is missing.
    choose(m->opt(0));
    script.expect(ui::IdOk);
    // A zero quantity draws one notice at typing; leaving the box does not draw another.
    type(qty(), QStringLiteral("0"));
    leave(qty());
    EXPECT_EQ(texts(), QStringList{"Attenzione, quantità richiesta."});
    // segnaModificato marks the form changed, so the save can run.
    m->segnaModificato();
    script.expect(ui::IdOk);
    click(saveBtn());
    // The save draws the same notice again and writes nothing.
    EXPECT_EQ(texts(), (QStringList{"Attenzione, quantità richiesta.", "Attenzione, quantità richiesta."}));
    EXPECT_TRUE(focused(qty()));
    EXPECT_EQ(modules(fx::RT), 0);
    recorded.expectAllAnswered();
}

// ---- DR only

namespace {
using DrTest = ModuleFixture;
}

TEST_F(DrTest, AbroadAnActivityQuantityIsRequiredWhateverItsUnit)
{
    card({});
    openModule(fx::DR);
    choose(m->opt(1));
    // A foreign code of any form is taken abroad.
    type(m->zbt(0), QStringLiteral("FR123"));
    type(m->zbt(1), QStringLiteral("SOCIETE SA"));
    // The quantity delivered never lets an empty box go.
    type(qty(), QStringLiteral("5"));
    activate(mainForm);
    m->cmbNaz()->SetFocus();
    m->cmbNaz()->cmb()->lineEdit()->clear();
    // Typing fra and then Tab settles the country picker on country 1.
    QTest::keyClicks(m->cmbNaz()->cmb(), QStringLiteral("fra"));
    QTest::keyClick(m->cmbNaz()->cmb(), Qt::Key_Tab);
    ASSERT_EQ(m->cmbNaz()->Value().toInt(), 1);
    script.expect(ui::IdOk);
    click(saveBtn());
    EXPECT_EQ(texts(), QStringList{"Attenzione, indicare l'attività svolta a destinazione."});
    // The focus is put on the first activity box.
    EXPECT_TRUE(focused(m->zbt(8)));
    EXPECT_EQ(modules(fx::DR), 0);
    // 1 t of recovery of matter against 5 Kg delivered.
    type(m->zbt(9), QStringLiteral("1"));
    // The second activity's unit is set to 2.
    m->kgt(2)->setValue(2);
    click(saveBtn());
    ASSERT_EQ(modules(fx::DR), 1);
    const qint64 id = lastModule();
    EXPECT_EQ(row(id, {"codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap", "nazID", "umiMod",
                       "umiSmalt", "umiDep", "umi191", "Privati", "discDep", "disc191"}),
              (QStringList{"'FR123'", "'SOCIETE SA'", "0", "0", "NULL", "NULL", "NULL", "1", "1", "1", "2", "1", "NULL", "NULL",
                           "NULL"}));
    // Five delivered is stored as 50000; the activity quantity 1 as 10000, beside its unit 2.
    EXPECT_EQ(row(id, {"qtaMod", "qtaSmalt", "qtaDep", "qta191"}), (QStringList{"50000", "0", "10000", "0"}));
    // Abroad the registry is neither read nor written.
    EXPECT_EQ(db.count("Ditte"), 0);
    EXPECT_TRUE(focused(m->zbt(0)));
    recorded.expectAllAnswered();
}

TEST_F(DrTest, AnItalianDestinationStoresNoCountryAndZeroActivities)
{
    card({});
    openModule(fx::DR);
    // In Italy the activity boxes and their units are disabled.
    EXPECT_FALSE(m->zbt(8)->Enabled());
    EXPECT_FALSE(m->kgt(1)->Enabled());
    type(m->zbt(0), CodeC);
    completeItalian(QStringLiteral("DESTINO SRL"));
    click(saveBtn());
    const qint64 id = lastModule();
    EXPECT_EQ(row(id, {"tipoMod", "codFisc", "prvIstat", "comIstat", "nazID", "regCE", "qtaSmalt", "umiSmalt", "qtaDep",
                       "umiDep", "qta191", "umi191", "Privati"}),
              (QStringList{"2", q(CodeC), "1", "272", "0", "NULL", "0", "1", "0", "1", "0", "1", "NULL"}));
    // An Italian destination registers the firm.
    EXPECT_EQ(db.count("Ditte"), 1);
    recorded.expectAllAnswered();
}

// ---- UO and UD only

namespace {

struct UoUdTest : ModuleFixture
{
    void SetUp() override
    {
        ModuleFixture::SetUp();
        useUnitCard(true);
    }
    // The tax-code box emptied, the focus left in it.
    void emptyTaxCode()
    {
        activate(mainForm);
        m->zbt(0)->SetFocus();
        m->zbt(0)->SelectAll();
        QTest::keyClick(m->zbt(0)->editBox(), Qt::Key_Delete);
    }
};

} // namespace

// Under "Italia" only the controls that do not validate take the focus from an
// empty tax code.
TEST_F(UoUdTest, AnEmptyItalianTaxCodeLetsOnlyTheNonValidatingControlsThrough)
{
    const QString required = QStringLiteral("Attenzione, Codice fiscale richiesto.");
    enum Exit { Navigator, List, Registry, Delete, Close, New, Save };
    const struct
    {
        const char *name;
        Exit exit;
        // Shown by the exit; empty when the empty tax code stops it.
        QString message; // shown by the exit: empty when the tax code stops it
    } cases[] = {
        {"Nuovo modulo", New, required},
        {"Salva modulo", Save, required},
        {"navigator", Navigator, {}},
        {"list of modules", List, {}},
        {"registry", Registry, {}},
        {"Elimina modulo", Delete, QStringLiteral("Elimino modulo corrente,\nsei sicuro?")},
        {"Chiudi", Close, {}},
    };
    card({italian(UO, CodeA, "PRIMA SRL"), italian(UO, CodeB, "SECONDA SRL")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openModule(UO);
        // The Save case first changes the house number, so there is a change to save.
        if (c.exit == Save)
            type(m->zbt(4), QStringLiteral("9"));
        emptyTaxCode();
        script.clear();
        bool dialogSeen = false;
        TopLevelPoller poller([&](QWidget *w) {
            if (dialogSeen)
                return;
            if (auto *list = qobject_cast<PickList *>(w)) {
                dialogSeen = true;
                click(list->frame().tbb(1));
            } else if (auto *registry = qobject_cast<Anagrafiche *>(w)) {
                dialogSeen = true;
                registry->close();
            }
        });
        // Delete is answered with No; New and Save with OK to the required-code notice.
        if (!c.message.isEmpty())
            script.expect(c.exit == Delete ? ui::IdNo : ui::IdOk);
        switch (c.exit) {
        case Navigator: windowClick(m->nav()->tbn(0)); break;
        case List: windowClick(btn(d().btnList)); break;
        case Registry: windowClick(btn(d().btnRegistry)); break;
        case Delete: windowClick(btn(d().btnDelete)); break;
        case Close: windowClick(btn(d().btnClose)); break;
        case New: windowClick(btn(d().btnNew)); break;
        case Save: windowClick(saveBtn()); break;
        }
        QTest::qWait(0);
        EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(dialogSeen, c.exit == List || c.exit == Registry);
        switch (c.exit) {
        // The navigator went to the first module despite the empty code.
        case Navigator: EXPECT_EQ(m->idModulo(), moduleIDs.at(0)); break;
        case Close: EXPECT_FALSE(m); break;
        case New:
        case Save:
            EXPECT_EQ(m->idModulo(), moduleIDs.at(1));
            EXPECT_TRUE(focused(m->zbt(0)));
            // The number typed before the refused save was not written.
            EXPECT_EQ(col(moduleIDs.at(1), "civico").toString(), QStringLiteral("1"));
            break;
        default: EXPECT_TRUE(m); break;
        }
        // Each round unloads the forms, so the next one opens on the last module again.
        unloadAllForms();
    }
    EXPECT_EQ(modules(UO), 2);
    recorded.expectAllAnswered();
}

// The CAP is never typed: the municipality's, or the registry firm's until a
// municipality is picked.
TEST_F(UoUdTest, TheCapComesFromTheMunicipalityOrTheRegistryFirm)
{
    db.insert("Ditte", {{"codFisc", CodeD}, {"ragSoc", "DITTA IN ANAGRAFE"}, {"prvIstat", 4}, {"comIstat", 78},
                        {"via", "CORSO NIZZA"}, {"cap", "12199"}});
    card({});
    openModule(UD);
    for (Counterparty::Origine o : {Counterparty::Origine::Italia, Counterparty::Origine::Estero}) {
        choose(m->opt(o == Counterparty::Origine::Italia ? d().optItalia : d().optEstero));
        // The CAP box is disabled under both origins.
        EXPECT_FALSE(m->zbt(5)->Enabled());
    }
    choose(m->opt(d().optItalia));
    type(m->zbt(0), CodeD);
    // The CAP comes from the registry firm.
    EXPECT_EQ(m->zbt(5)->Value().toString(), QStringLiteral("12199"));
    type(qty(), QStringLiteral("1"));
    click(saveBtn());
    const qint64 first = lastModule();
    // UD is stored as tipoMod 2, with the firm's municipality and CAP.
    EXPECT_EQ(row(first, {"tipoMod", "comIstat", "cap", "nazID"}), (QStringList{"2", "78", "'12199'", "0"}));
    // A municipality picked afterwards brings its own CAP.
    pickMunicipality(QStringLiteral("TORINO"));
    EXPECT_EQ(m->zbt(5)->Value().toString(), QStringLiteral("10121"));
    click(saveBtn());
    EXPECT_EQ(row(first, {"prvIstat", "comIstat", "cap"}), (QStringList{"1", "272", "'10121'"}));
    // The later save leaves the registry firm's CAP as it was.
    EXPECT_EQ(db.scalar("SELECT cap FROM Ditte").toString(), QStringLiteral("12199"));
    EXPECT_EQ(db.count("Ditte"), 1);
    recorded.expectAllAnswered();
}

// Rows of the import: what the forms show of them and what a save asks for.
TEST_F(UoUdTest, ImportedRowsAreShownAsTheyAreAndCompletedAtSaving)
{
    const fx::Module noCap{fx::UO, fx::Fields()
                                       .set("codFisc", CodeA)
                                       .set("ragSoc", "SENZA CAP")
                                       .set("prvIstat", 1)
                                       .set("comIstat", 272)
                                       .set("via", "VIA ROMA")
                                       .set("nazID", 0)
                                       .qty("qtaMod", 1),
                           {}};
    const fx::Module noName{fx::UO, fx::Fields()
                                        .set("codFisc", QVariant())
                                        .set("prvIstat", 1)
                                        .set("comIstat", 272)
                                        .set("via", "VIA ROMA")
                                        .set("nazID", 0)
                                        .qty("qtaMod", 1),
                            {}};
    // A tipoMod 3 row, which neither UO nor UD lists.
    const fx::Module otherKind{3, fx::Fields().set("codFisc", CodeB).set("ragSoc", "TIPO TRE").qty("qtaMod", 1), {}};
    card({noCap, noName, otherKind});
    for (int code : {UO, UD}) {
        openModule(code);
        // UO lists its two rows; UD finds none of its kind.
        EXPECT_EQ(m->nav()->Max(), code == UO ? 2 : 0) << code;
        unloadAllForms();
    }
    openModule(UO);
    // The last: no tax code, no name; the save asks for the tax code first.
    EXPECT_EQ(navText(), QStringLiteral("Modulo 2 di 2"));
    EXPECT_TRUE(m->zbt(0)->isEmpty());
    EXPECT_TRUE(m->zbt(1)->isEmpty());
    type(qty(), QStringLiteral("2"));
    script.expect(ui::IdOk);
    click(saveBtn());
    EXPECT_EQ(texts(), QStringList{"Attenzione, Codice fiscale richiesto."});
    EXPECT_TRUE(focused(m->zbt(0)));
    // The tax code is still NULL in the row.
    EXPECT_TRUE(col(moduleIDs.at(1), "codFisc").isNull());
    // The first: an empty CAP that stays empty when saved.
    script.expect(ui::IdNo);
    click(m->nav()->tbn(0));
    EXPECT_EQ(m->idModulo(), moduleIDs.at(0));
    EXPECT_TRUE(m->zbt(5)->isEmpty());
    type(qty(), QStringLiteral("3"));
    click(saveBtn());
    // The empty CAP is stored as NULL, and the quantity 3 as 30000.
    EXPECT_EQ(row(moduleIDs.at(0), {"cap", "qtaMod"}), (QStringList{"NULL", "30000"}));
    // The row of another kind is left as it was.
    EXPECT_EQ(row(moduleIDs.at(2), {"tipoMod", "ragSoc"}), (QStringList{"3", "'TIPO TRE'"}));
    recorded.expectAllAnswered();
}

// Each kind lists only its own modules; a unit abroad is not registered.
TEST_F(UoUdTest, TheKindsKeepTheirModulesApartAndAbroadNothingIsRegistered)
{
    card({italian(UO, CodeA, "ORIGINE SRL")});
    openModule(UD);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Modulo UD"));
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    // The UD form reads no rows, since the card holds only a UO module.
    EXPECT_EQ(m->records().recordCount(), 0);
    choose(m->opt(d().optEstero));
    type(m->zbt(1), QStringLiteral("DESTINATION SA"));
    m->cmbNaz()->setValue(2);
    // segnaModificato marks the form changed, so the save can run.
    m->segnaModificato();
    type(qty(), QStringLiteral("4"));
    click(saveBtn());
    const qint64 id = lastModule();
    EXPECT_EQ(row(id, {"tipoMod", "codFisc", "ragSoc", "prvIstat", "comIstat", "via", "cap", "nazID"}),
              (QStringList{"2", "NULL", "'DESTINATION SA'", "0", "0", "NULL", "NULL", "2"}));
    // Abroad no firm is registered.
    EXPECT_EQ(db.count("Ditte"), 0);
    unloadAllForms();
    openModule(UO);
    // The UO module is still there and shown.
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 1"));
    EXPECT_EQ(m->idModulo(), moduleIDs.at(0));
    recorded.expectAllAnswered();
}
