#include "PrintFixture.h"

#include "app/core/FormSwitch.h"
#include "app/core/ModalClass.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebCombo/zebCombo.h"
#include "controls/zebText/zebText.h"
#include "print/PrintForms.h"
#include "print/PrnDich.h"
#include "print/PrnList.h"
#include "support/Dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace {

// The print fixture with the dialog broker, and the dialogs' resources.
struct DialogFixture : PrintFixture
{
    DialogFixture()
    {
        registerPrintForms();
        modalClass = new ModalClass;
        resetPrnDichScelte();
    }
    ~DialogFixture()
    {
        registerForm(FormId::ListDic, [](QWidget *) -> QWidget * { return nullptr; });
        delete modalClass;
        modalClass = nullptr;
        resetPrnDichScelte();
    }
    template<class Dialog> std::unique_ptr<Dialog> show()
    {
        auto d = std::make_unique<Dialog>();
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
};

// A list of declarations standing in for the pick list: it picks `saID`, or is
// closed without a pick when `saID` is 0, and remembers what it was opened on.
struct PickList
{
    int pick = 0;
    QVariant openedOn;
    PickList()
    {
        registerForm(FormId::ListDic, [this](QWidget *parent) {
            auto *d = new QDialog(parent);
            openedOn = modalClass->Key;
            QTimer::singleShot(0, d, [d, this] {
                if (pick) {
                    modalClass->Status = true;
                    modalClass->Key = QString::number(pick);
                }
                d->done(pick ? QDialog::Accepted : QDialog::Rejected);
            });
            return d;
        });
    }
};

QStringList fields(const PrnDich &d)
{
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out << d.zbt(i)->Text();
    return out;
}

QString boxes(const PrnDich &d)
{
    QString out;
    for (int i = 0; i < PrnDich::Sezioni; ++i)
        out += d.chk(i)->Value() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

const QStringList NoFields(6, QString());

// A click on a check box's square.
void tick(CheckBox *box)
{
    QTest::mouseClick(box->button(), Qt::LeftButton, {}, QPoint(8, 8));
}

} // namespace

TEST(PrnDichDialog, OpensOnTheCurrentDeclarationOrEmpty)
{
    DialogFixture f;
    const qint64 saID = f.db.addDeclaration({{"cap", "10121"}});
    ASSERT_TRUE(f.open());
    {
        auto d = f.show<PrnDich>();
        EXPECT_EQ(d->windowTitle(), "Stampa delle dichiarazioni");
        EXPECT_EQ(fields(*d), NoFields);
        EXPECT_FALSE(d->zbb(1)->isEnabled());
        EXPECT_EQ(boxes(*d), "111111111");
    }
    quvClass->Sa1ID = int(saID);
    auto d = f.show<PrnDich>();
    EXPECT_EQ(fields(*d), QStringList({"DITTA DI PROVA SRL", "TORINO", "TO", "VIA ROMA", "1", "10121"}));
    EXPECT_TRUE(d->zbb(1)->isEnabled());
    EXPECT_EQ(prnDichScelte().saIDScelto, saID);
    EXPECT_EQ(prnDichScelte().codFiscScelto, "01234567890");
}

TEST(PrnDichDialog, PicksFromTheListAndKeepsItsChoiceOnCancel)
{
    DialogFixture f;
    const qint64 first = f.db.addDeclaration();
    const qint64 second = f.db.addDeclaration({{"ragSoc", "SECONDA SPA"}, {"codFisc", "09876543210"}});
    ASSERT_TRUE(f.open());
    quvClass->Sa1ID = int(first);
    auto d = f.show<PrnDich>();
    PickList list;
    list.pick = int(second);
    click(d->zbb(0));
    EXPECT_EQ(list.openedOn, first) << "the list opens on the declaration shown";
    EXPECT_EQ(d->zbt(0)->Text(), "SECONDA SPA");
    EXPECT_EQ(prnDichScelte().saIDScelto, second);
    EXPECT_EQ(prnDichScelte().codFiscScelto, "09876543210");

    list.pick = 0;
    click(d->zbb(0));
    EXPECT_EQ(list.openedOn, second);
    EXPECT_EQ(d->zbt(0)->Text(), "SECONDA SPA");
    EXPECT_TRUE(d->zbb(1)->isEnabled());
}

TEST(PrnDichDialog, ADeclarationOfAnUnknownMunicipalityCannotBeLoaded)
{
    DialogFixture f;
    const qint64 good = f.db.addDeclaration();
    const qint64 unknown = f.db.addDeclaration({{"ragSoc", "IGNOTA"}, {"comIstat", 999}});
    ASSERT_TRUE(f.open());
    quvClass->Sa1ID = int(good);
    auto d = f.show<PrnDich>();
    PickList list;
    list.pick = int(unknown);
    click(d->zbb(0));
    EXPECT_EQ(fields(*d), NoFields);
    EXPECT_FALSE(d->zbb(1)->isEnabled());
    EXPECT_EQ(prnDichScelte().saIDScelto, good);
    EXPECT_EQ(prnDichScelte().codFiscScelto, "");
}

TEST(PrnDichDialog, BoxesAreKeptAcrossOpeningsAndAllTickedInANewRun)
{
    DialogFixture f;
    ASSERT_TRUE(f.open());
    {
        auto d = f.show<PrnDich>();
        click(d->zbb(4));
        EXPECT_EQ(boxes(*d), "000000000");
        tick(d->chk(1));
        tick(d->chk(8));
        EXPECT_EQ(boxes(*d), "010000001");
        d->close();
    }
    EXPECT_EQ(prnDichScelte().sezioniScelte, "010000001");
    {
        auto d = f.show<PrnDich>();
        EXPECT_EQ(boxes(*d), "010000001");
        click(d->zbb(3));
        EXPECT_EQ(boxes(*d), "111111111");
        click(d->zbb(4));
        click(d->zbb(2)); // "Chiudi"
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(prnDichScelte().sezioniScelte, "000000000");
    resetPrnDichScelte();
    auto d = f.show<PrnDich>();
    EXPECT_EQ(boxes(*d), "111111111");
}

TEST(PrnDichDialog, PrintsTheTickedSectionsAndStaysOpen)
{
    DialogFixture f;
    const qint64 saID = f.db.addDeclaration();
    ASSERT_TRUE(f.open());
    quvClass->Sa1ID = int(saID);
    auto d = f.show<PrnDich>();
    click(d->zbb(4));
    f.ui.script.expect(ui::IdOk);
    click(d->zbb(1));
    ASSERT_EQ(f.ui.script.shown().size(), 1);
    EXPECT_EQ(f.ui.script.shown()[0].text, "Nessuna sezione selezionata!");
    EXPECT_TRUE(f.documents().isEmpty());

    tick(d->chk(1));
    tick(d->chk(0));
    click(d->zbb(1));
    EXPECT_EQ(pdfread::footers(f.shown()), QStringList({"SA1", "SA-AUT"}));
    EXPECT_TRUE(d->isVisible());
    f.ui.expectAllAnswered();
}

namespace {

QStringList entries(PrnList &d)
{
    QStringList out;
    for (int i = 0; i < d.zbc()->Count(); ++i)
        out << d.zbc()->List(i);
    return out;
}

void type(PrnList &d, const QString &text)
{
    d.zbc()->SetFocus();
    d.zbc()->cmb()->lineEdit()->clear();
    QTest::keyClicks(d.zbc()->cmb(), text);
}

} // namespace

TEST(PrnListDialog, ProvincesByNameAndTypedTextPicksTheFirstThatBeginsWithIt)
{
    DialogFixture f;
    f.db.addDeclaration({{"ragSoc", "TORINESE"}});
    f.db.addDeclaration({{"ragSoc", "CUNEESE"}, {"prvIstat", 4}, {"comIstat", 78}});
    ASSERT_TRUE(f.open());
    auto d = f.show<PrnList>();
    EXPECT_EQ(d->windowTitle(), "Stampa elenco delle dichiarazioni");
    EXPECT_EQ(entries(*d), QStringList({"CUNEO", "NUORO", "OLBIA-TEMPIO", "SASSARI", "TORINO"}));
    type(*d, "tor");
    click(d->zbb(0));
    const QString text = pdfread::pageText(f.shown(), 1).simplified();
    EXPECT_TRUE(text.startsWith("CCIAA: TORINO")) << text.toStdString();
    EXPECT_TRUE(text.contains("TORINESE"));
    EXPECT_FALSE(text.contains("CUNEESE"));
    EXPECT_TRUE(d->isVisible());
    f.ui.expectAllAnswered();
}

TEST(PrnListDialog, TextMatchingNoProvinceKeepsTheFocusAndChiudiStillCloses)
{
    DialogFixture f;
    ASSERT_TRUE(f.open());
    auto d = f.show<PrnList>();
    type(*d, "xyz");
    f.ui.script.expect(ui::IdOk);
    click(d->zbb(0));
    ASSERT_EQ(f.ui.script.shown().size(), 1);
    EXPECT_EQ(f.ui.script.shown()[0].text, "Attenzione, il testo digitato non corrisponde a nessuna voce in elenco!");
    QTRY_VERIFY(d->zbc()->cmb()->hasFocus());
    EXPECT_TRUE(f.opened.isEmpty());
    click(d->zbb(1));
    EXPECT_FALSE(d->isVisible());
    f.ui.expectAllAnswered();
}

TEST(PrnListDialog, AProvinceOfAnotherChamberAsksFirst)
{
    const QString question = QString::fromUtf8(
        "Attenzione, la CCIAA di competenza per OLBIA-TEMPIO è: SASSARI\n(ad eccezione di Budoni e San Teodoro "
        "per i quali la CCIAA di competenza è NUORO)\nproseguo con la stampa?");
    DialogFixture f;
    f.db.addDeclaration({{"ragSoc", "OLBIESE"}, {"prvIstat", 104}, {"comIstat", 17}});
    f.db.addDeclaration({{"ragSoc", "SASSARESE"}, {"prvIstat", 90}});
    f.db.addDeclaration({{"ragSoc", "NUORESE"}, {"prvIstat", 91}});
    ASSERT_TRUE(f.open());
    auto d = f.show<PrnList>();
    d->zbc()->setValue(104);

    f.ui.script.expect(ui::IdNo);
    click(d->zbb(0));
    ASSERT_EQ(f.ui.script.shown().size(), 1);
    EXPECT_EQ(f.ui.script.shown()[0].text, question);
    EXPECT_EQ(f.ui.script.shown()[0].style, 68);
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_TRUE(f.documents().isEmpty());

    f.ui.script.expect(ui::IdYes);
    click(d->zbb(0));
    const QString text = pdfread::pageText(f.shown(), 1).simplified();
    EXPECT_TRUE(text.startsWith("CCIAA: SASSARI")) << text.toStdString();
    EXPECT_TRUE(text.contains("OLBIESE"));
    EXPECT_TRUE(text.contains("SASSARESE"));
    EXPECT_FALSE(text.contains("NUORESE"));
    f.ui.expectAllAnswered();
}

TEST(PrnListDialog, OwnChamberOrNoChoiceAsksNothing)
{
    const struct { int province; const char *heading; int listed; } cases[] = {
        {90, "CCIAA: SASSARI", 2}, // its own chamber
        {0, "Pagina 1", 3},        // no choice: all
    };
    for (const auto &c : cases) {
        DialogFixture f;
        f.db.addDeclaration({{"ragSoc", "OLBIESE"}, {"prvIstat", 104}, {"comIstat", 17}});
        f.db.addDeclaration({{"ragSoc", "SASSARESE"}, {"prvIstat", 90}});
        f.db.addDeclaration({{"ragSoc", "NUORESE"}, {"prvIstat", 91}});
        ASSERT_TRUE(f.open());
        auto d = f.show<PrnList>();
        if (c.province)
            d->zbc()->setValue(c.province);
        click(d->zbb(0));
        const QString text = pdfread::pageText(f.shown(), 1).simplified();
        EXPECT_TRUE(text.startsWith(c.heading)) << text.toStdString();
        EXPECT_EQ(text.count("ESE "), c.listed) << text.toStdString();
        f.ui.expectAllAnswered();
    }
}

TEST(PrnListDialog, AChamberMissingFromTheProvincesIsNamedAndNothingPrinted)
{
    DialogFixture f;
    f.db.insert("Province", {{"prvIstat", 50}, {"prvDesc", "ORFANA"}, {"prvSigla", "OR"}, {"prvCCIAA", 51}});
    ASSERT_TRUE(f.open());
    auto d = f.show<PrnList>();
    d->zbc()->setValue(50);
    f.ui.script.expect(ui::IdOk);
    click(d->zbb(0));
    ASSERT_EQ(f.ui.script.shown().size(), 1);
    EXPECT_TRUE(f.ui.script.shown()[0].text.contains("ORFANA")) << f.ui.script.shown()[0].text.toStdString();
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_TRUE(f.documents().isEmpty());
    EXPECT_TRUE(d->isVisible());
}
