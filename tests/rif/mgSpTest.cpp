#include "RifModuleFixture.h"

#include "controls/OptionButton/OptionButton.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "rif/MG_SP.h"
#include "rif/MgPanel.h"
#include "support/DeclarationBuilder.h"

#include <QKeyEvent>

namespace {

const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

struct MgSpTest : RifModuleFixture
{
    qint64 rifID = 0;

    void SetUp() override
    {
        RifModuleFixture::SetUp();
        rifID = addCard("010101");
    }
    MG_SP *openMg() { return openModule<MG_SP>(6, rifID); }
    qint64 addMg(const QVariantMap &values = {}) { return addModule(rifID, 4, values); }
    qint64 addOp(qint64 mrID, const QVariant &pos, const QVariant &code, const QVariant &qta, const QVariant &umi)
    {
        return db.insert(QStringLiteral("RecRif"), {{"mrID", mrID}, {"Posizione", pos}, {"Codice", code},
                                                    {"qta", qta.isNull() ? QVariant() : fx::currency(qta.toDouble())},
                                                    {"Umi", umi}});
    }
    // The module's operation rows in rrID order: rrID, Posizione, Codice, qta (raw), Umi.
    QList<QVariantList> ops(qint64 mrID)
    {
        QList<QVariantList> out;
        db::Connection &c = db.connection();
        const qint64 n = db.scalar("SELECT COUNT(*) FROM RecRif WHERE mrID = ?", {mrID}).toLongLong();
        for (qint64 i = 0; i < n; ++i) {
            QVariantList row;
            for (const char *col : {"rrID", "Posizione", "Codice", "CAST(qta AS INTEGER)", "Umi"})
                row << db.scalar(QStringLiteral("SELECT %1 FROM RecRif WHERE mrID = ? ORDER BY rrID LIMIT 1 OFFSET ?")
                                     .arg(QLatin1String(col)),
                                 {mrID, i});
            out << row;
        }
        (void)c;
        return out;
    }
    // The module's header: tipoMod, qtaDep, umiDep, discDep, qta191, umi191, disc191, qtaMod, umiMod (raw).
    QVariantList header(qint64 mrID)
    {
        QVariantList out;
        for (const char *c : {"tipoMod", "qtaDep", "umiDep", "discDep", "qta191", "umi191", "disc191", "qtaMod", "umiMod"})
            out << db.scalar(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM ModRif WHERE mrID = ?").arg(QLatin1String(c)),
                             {mrID});
        return out;
    }
    static void key(Qt::Key k, const QString &text = {})
    {
        ASSERT_TRUE(QApplication::focusWidget());
        QKeyEvent press(QEvent::KeyPress, k, {}, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        settle();
        if (!QApplication::focusWidget())
            return;
        QKeyEvent release(QEvent::KeyRelease, k, {}, text);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        settle();
    }
    static void showTabOf(MG_SP *mg, QWidget *w)
    {
        for (int p = 0; p < 4; ++p)
            if (mg->panel().zblPan(p)->isAncestorOf(w))
                mg->panel().ts()->setSelectedIndex(p + 1);
        settle();
    }
    // Opens the cell's editor with F2 and types `text`; `confirm` closes it with Enter.
    static void typeCell(MG_SP *mg, int g, int row, int col, const QString &text, bool confirm = true)
    {
        zebGrid *grid = mg->panel().zbg(g);
        showTabOf(mg, grid);
        activate(mg);
        ASSERT_TRUE(grid->SetFocus());
        grid->setRow(row);
        grid->setCol(col);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->Editing());
        grid->zbt()->SelectAll();
        key(Qt::Key_Delete);
        for (QChar c : text)
            key(Qt::Key(c.toUpper().unicode()), QString(c));
        if (confirm)
            key(Qt::Key_Return, QStringLiteral("\r"));
    }
    static void typeBox(MG_SP *mg, int i, const QString &text)
    {
        showTabOf(mg, mg->panel().zbt(i));
        type(mg->panel().zbt(i), text);
    }
    static QString cell(zebGrid *g, int row, int col) { return g->hfg()->TextMatrix(row, col); }
    static int rowOf(zebGrid *g, const QString &code)
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (cell(g, r, 0) == code)
                return r;
        return 0;
    }
    static int option(MG_SP *mg, bool d191)
    {
        for (int i = 0; i < 3; ++i)
            if ((d191 ? mg->panel().opt191(i) : mg->panel().optDisc(i))->Value())
                return i;
        return -1;
    }
};

TEST_F(MgSpTest, ACardWithoutModuleListsEveryCodeAtZero)
{
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    EXPECT_EQ(mg->windowTitle(), "Modulo MG-SP");
    EXPECT_EQ(moduloAperto, 4);
    const QStringList codes[] = {{"R1", "R13"}, {"D1", "D5", "D12", "D15"}, {"D1", "D5", "D12", "D15"}};
    for (int g = 0; g < 3; ++g) {
        zebGrid *grid = mg->panel().zbg(g);
        ASSERT_EQ(grid->Rows(), codes[g].size()) << g;
        for (int r = 1; r <= grid->Rows(); ++r) {
            EXPECT_EQ(cell(grid, r, 0), codes[g].at(r - 1)) << g;
            EXPECT_EQ(cell(grid, r, 2), "0,000") << g;
            EXPECT_EQ(cell(grid, r, 3), "Kg") << g;
        }
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_EQ(grid->Col(), 2);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mg->panel().zbt(i)->Value().toDouble(), 0.0) << i;
    EXPECT_EQ(option(mg, false), 0);
    EXPECT_EQ(option(mg, true), 0);
    EXPECT_FALSE(mg->zbb(0)->Enabled());
    EXPECT_FALSE(mg->zbb(1)->Enabled());
    for (int t = 1; t <= 4; ++t) {
        mg->panel().ts()->setSelectedIndex(t);
        settle();
        shot(mdiClientArea(), QStringLiteral("mg-sp-%1.png").arg(t));
    }
    close(mg->zbb(2));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(db.count("ModRif"), 0);
}

} // namespace
