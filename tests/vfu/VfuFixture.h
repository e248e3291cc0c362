#pragma once

#include "app/core/FormWindow.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/text/Currency.h"
#include "support/DeclarationBuilder.h"
#include "support/FormTestFixture.h"
#include "support/Wait.h"
#include "vfu/ModuleForm.h"
#include "vfu/VfuCard.h"
#include "vfu/VfuForms.h"
#include "vfu/VfuKind.h"

#include <QApplication>
#include <QKeyEvent>

// The program with the vehicle cards registered, the shipped code lists 4, 5 and 6
// loaded, and a current declaration.
struct VfuFixture : FormTestFixture
{
    static constexpr int Yes = 6, No = 7, Cancel = 2;
    fx::Written written;
    // With `raee`, the vehicle cards a test writes become WEEE cards (TRA, or CR with
    // `raeeTipo`) and its module forms the WEEE ones.
    bool raee = false;
    int raeeTipo = fx::TRA;

    // `d` as written: with `raee`, its vehicle cards become WEEE cards of categories
    // 1, 2, ...; a row of Posizione 1 stays received, any other becomes produced
    // (3 on a TRA card, 2 on a CR card).
    fx::Declaration comeScritta(fx::Declaration d) const
    {
        if (!raee)
            return d;
        for (const fx::VfuCard &c : d.vfu) {
            fx::RaeeCard r{raeeTipo, int(d.raee.size()) + 1, {}, c.rows, c.modules};
            for (fx::Fields &row : r.rows)
                if (row.value(QStringLiteral("Posizione")).toInt() != 1)
                    row.set("Posizione", raeeTipo == fx::TRA ? 3 : 2);
            d.raee << r;
        }
        d.vfu.clear();
        return d;
    }
    // The vehicle tables' names in `sql` read as the WEEE ones when `raee`.
    QString tables(QString sql) const
    {
        if (raee)
            sql.replace("RecModVfu", "RecModRaee").replace("ModVfu", "ModRaee").replace("rmvID", "rmrID")
                .replace("mvID", "msrID").replace("vfuID", "srID");
        return sql;
    }

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerVfuForms();
        QString error;
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {4, 5, 6}, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        FormTestFixture::TearDown();
        forgetModuleStates(); // after the forms, which keep theirs as they close
    }
    // Writes the declaration, opens the database and makes the declaration current.
    void declaration(const fx::Declaration &d = {})
    {
        QString error;
        ASSERT_TRUE(fx::addDeclaration(db.connection(), d, &written, &error)) << error.toStdString();
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("DITTA DI PROVA SRL");
        quvClass->Sa1ID = int(written.saID);
        form->abilitaMenu();
    }
    // Opens the card of `formId` through its menu item.
    VfuCard *openCard(int formId)
    {
        return openFromMenu<VfuCard>(formId == FormId::AUT ? "smAUT" : formId == FormId::ROT ? "smROT" : "smFRA");
    }
    // Triggers the menu item `item` and gives the form of type T it opened.
    template<class T> T *openFromMenu(const char *item)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form->item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        T *card = form->findChild<T *>();
        if (card)
            activate(form.get());
        return card;
    }
    static void key(Qt::Key k, const QString &text = {})
    {
        if (!QApplication::focusWidget()) {
            ADD_FAILURE() << "no focus for the key";
            return;
        }
        QKeyEvent press(QEvent::KeyPress, k, {}, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        settle();
        if (!QApplication::focusWidget())
            return;
        QKeyEvent release(QEvent::KeyRelease, k, {}, text);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        settle();
    }
    // Types `text` into a grid cell and confirms it with Enter, as the user does.
    static void typeCell(zebGrid *g, int row, int col, const QString &text)
    {
        activate(mainForm);
        ASSERT_TRUE(g->SetFocus());
        g->setRow(row);
        g->setCol(col);
        key(Qt::Key_F2);
        ASSERT_TRUE(g->Editing());
        g->zbt()->SelectAll();
        key(Qt::Key_Delete);
        for (QChar c : text)
            key(Qt::Key(c.toUpper().unicode()), QString(c));
        key(Qt::Key_Return, QStringLiteral("\r"));
    }
    // Shows the tab whose panel holds `w`.
    static void showTabOf(VfuCard *card, QWidget *w)
    {
        for (int p = 0; p < 4; ++p)
            if (card->zblPan(p)->isAncestorOf(w))
                card->ts()->setSelectedIndex(p + 1);
        settle();
    }
    static void typeBox(VfuCard *card, int i, const QString &text)
    {
        showTabOf(card, card->zbt(i));
        type(card->zbt(i), text);
    }
    static void typeCell(VfuCard *card, int g, int row, int col, const QString &text)
    {
        showTabOf(card, card->zbg(g));
        typeCell(card->zbg(g), row, col, text);
    }
    // Types the unit's letter ("k" or "t") in a row's unit cell and confirms it.
    static void chooseUnit(VfuCard *card, int g, int row, char letter)
    {
        showTabOf(card, card->zbg(g));
        activate(mainForm);
        zebGrid *grid = card->zbg(g);
        ASSERT_TRUE(grid->SetFocus());
        grid->setRow(row);
        grid->setCol(4);
        key(Qt::Key(QChar(letter).toUpper().unicode()), QString(QChar(letter)));
        ASSERT_TRUE(grid->Editing());
        key(Qt::Key_Return, QStringLiteral("\r"));
    }
    static void click(QWidget *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); settle(); }
    static QString cell(zebGrid *g, int row, int col) { return g->hfg()->TextMatrix(row, col); }
    // The grid row showing `code`; 0 when none.
    static int rowOf(zebGrid *g, const QString &code)
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (cell(g, r, 1) == code)
                return r;
        return 0;
    }
    // The first value of a query; a quantity as its stored count of ten-thousandths.
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        const QVariant v = db.scalar(sql, params);
        return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().raw() : v.toLongLong();
    }
};
