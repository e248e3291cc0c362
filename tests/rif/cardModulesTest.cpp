#include "RifFixture.h"

#include "platform/db/Connection.h"
#include "platform/ui/MessageBox.h"
#include "rif/Counterparty.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWindow>

namespace {

using CardModulesTest = RifFixture;

// The card's buttons open RT-SP and DR-SP on its own modules; closing gives it back.
TEST_F(CardModulesTest, TheCardOpensItsRtAndDrModules)
{
    const qint64 other = addCard(QStringLiteral("160104"));
    const qint64 shown = addCard(QStringLiteral("010101"), {{"qtaProd", qty(1)}});
    const struct
    {
        int button;
        int kind;
        const char *caption;
    } cases[] = {{3, 1, "Modulo RT-SP"}, {5, 2, "Modulo DR-SP"}};
    for (const auto &c : cases) {
        for (qint64 rif : {other, shown})
            db.insert(QStringLiteral("ModRif"), {{"rifID", rif}, {"tipoMod", c.kind}, {"codFisc", "01234567897"},
                                                 {"ragSoc", rif == shown ? "DEL CARD" : "ALTRA"}, {"prvIstat", 1},
                                                 {"comIstat", 272}, {"via", "VIA ROMA"}, {"nazID", 0}, {"qtaMod", qty(1)}});
    }
    openCard(int(shown));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        press(c.button);
        auto *module = form->findChild<Counterparty *>();
        ASSERT_TRUE(module);
        EXPECT_EQ(module->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(moduloAperto, c.kind);
        EXPECT_EQ(module->nav()->Max(), 1);
        EXPECT_EQ(module->zbt(1)->Value().toString(), QStringLiteral("DEL CARD"));
        EXPECT_FALSE(card->isEnabled());
        click(module->zbb(module->descriptor().btnClose));
        settle();
        EXPECT_FALSE(form->findChild<Counterparty *>());
        EXPECT_EQ(moduloAperto, 0);
        EXPECT_TRUE(card->isEnabled());
        EXPECT_FALSE(card->collapsed());
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

// A changed card under its changed RT module: closing the program or a menu switch
// asks the module's question, then the card's, each with its form in front and in
// view (in a window too small for both, the card scrolled out of view as the module
// was worked). A refused save of the card (no quantity left, not saved anyway)
// stops there with the module still open over it.
TEST_F(CardModulesTest, ClosingAsksAChangedCardUnderItsChangedModuleToo)
{
    const QString Asked = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
    const QString Empty = QStringLiteral("Attenzione, nessuna quantità inserita, salvo lo stesso la scheda?");
    const qint64 rif = addCard(QStringLiteral("010101"), {{"qtaProd", qty(1)}});
    const qint64 mod = db.insert(QStringLiteral("ModRif"),
                                 {{"rifID", rif}, {"tipoMod", 1}, {"Privati", 0}, {"codFisc", "01234567897"},
                                  {"ragSoc", "PRIMA"}, {"prvIstat", 1}, {"comIstat", 272}, {"via", "VIA ROMA"},
                                  {"civico", "1"}, {"cap", "10121"}, {"nazID", 0}, {"qtaMod", qty(1)}});
    const int Yes = ui::IdYes, No = ui::IdNo, Cancel = ui::IdCancel;
    const struct
    {
        const char *name;
        QList<int> answers; // the module's, the card's, the card's empty-quantity question
        bool closes;
        bool moduleSaved;
        bool cardSaved;
    } cases[] = {
        {"Yes, Yes", {Yes, Yes, Yes}, true, true, true},
        {"Yes, No", {Yes, No}, true, true, false},
        {"No, Yes", {No, Yes, Yes}, true, false, true},
        {"No, No", {No, No}, true, false, false},
        {"Cancel", {Cancel}, false, false, false},
        {"Yes, Cancel", {Yes, Cancel}, false, true, false},
        {"No, Yes, the card's save refused", {No, Yes, No}, false, false, false},
    };
    enum Way { CloseBox, Chiudi, MenuSwitch };
    const std::pair<const char *, Way> ways[] = {{"close box", CloseBox}, {"Chiudi", Chiudi}, {"menu switch", MenuSwitch}};
    form->resize(640, 480);
    openCard(int(rif));
    // The form in front of the others as each question is open, and whether it
    // shows in the client area: whole, or, where it is longer than the area, in part.
    QList<QWidget *> inFront;
    QList<bool> inView;
    auto shows = [](int from, int length, int view) {
        return length > view ? from < view && from + length > 0 : from >= 0 && from + length <= view;
    };
    script.whileOpen = [&] {
        QMdiArea *area = mdiClientArea();
        QMdiSubWindow *top = area->subWindowList(QMdiArea::StackingOrder).constLast();
        const QRect r = top->geometry();
        const QSize view = area->viewport()->size();
        inFront << top->widget();
        inView << (shows(r.x(), r.width(), view.width()) && shows(r.y(), r.height(), view.height()));
    };
    for (const auto &[wayName, way] : ways) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(wayName) + ": " + c.name);
            unloadAllForms();
            ASSERT_TRUE(db.connection().execute(QStringLiteral("UPDATE SezRif SET qtaProd = 10000")));
            ASSERT_TRUE(db.connection().execute(QStringLiteral("UPDATE ModRif SET ragSoc = 'PRIMA'")));
            form->show();
            showForm(FormId::Logo);
            form->abilitaMenu();
            quvClass->RifID = int(rif);
            reopen();
            type(card->zbt(2), QStringLiteral("0"));
            press(3);
            QPointer<Counterparty> module = form->findChild<Counterparty *>();
            ASSERT_TRUE(module);
            type(module->zbt(1), QStringLiteral("CAMBIATO"));
            // Down to the module's foot, the card out of view.
            QScrollBar *bar = mdiClientArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
            settle();
            ASSERT_TRUE(card->modified() && module->modified() && !card->isEnabled());
            ASSERT_FALSE(mdiClientArea()->viewport()->rect().intersects(FormWindow::find(card)->geometry()));
            for (int answer : c.answers)
                script.expect(answer);
            inFront.clear();
            inView.clear();
            const QList<QWidget *> asking{module.data(), card.data()};

            if (way == CloseBox)
                form->windowHandle()->close();
            else
                form->item(QStringLiteral("sms"), way == Chiudi ? 9 : 0)->trigger();
            settle();

            EXPECT_EQ(texts(), (QStringList{Asked, Asked, Empty}.mid(0, c.answers.size())));
            EXPECT_EQ(inFront.mid(0, 2), asking.mid(0, c.answers.size()));
            EXPECT_EQ(inView.mid(0, 2), QList<bool>(qMin(2, int(c.answers.size())), true));
            EXPECT_EQ(bool(module), !c.closes);
            EXPECT_EQ(bool(card), !c.closes);
            EXPECT_EQ(form->isVisible(), !c.closes || way == MenuSwitch);
            if (c.closes && way == MenuSwitch) {
                EXPECT_EQ(formAttivo, FormId::SA1);
            }
            if (!c.closes) {
                EXPECT_EQ(formAttivo, FormId::RIF);
                EXPECT_EQ(moduloAperto, 1);
                EXPECT_TRUE(card->modified());
            }
            EXPECT_EQ(raw(rif, QStringLiteral("qtaProd")), c.cardSaved ? 0 : 10000);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT ragSoc FROM ModRif WHERE mrID = ?"), {mod}).toString(),
                      QLatin1String(c.moduleSaved ? "CAMBIATO" : "PRIMA"));
            recorded.expectAllAnswered();
            script.clear();
        }
    }
}

} // namespace
