#pragma once

#include "vfu/VfuFixture.h"

#include "app/core/Docking.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/comboKgt/comboKgt.h"
#include "raee/RaeeCard.h"
#include "raee/RaeeForms.h"
#include "raee/RaeeGrid.h"
#include "raee/RaeeKind.h"
#include "platform/db/Recordset.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

// The program with the WEEE cards registered besides the vehicle cards, the shipped
// code lists 21 and 22 loaded, and no category remembered from an earlier card.
struct RaeeFixture : VfuFixture
{
    void SetUp() override
    {
        VfuFixture::SetUp();
        registerRaeeForms();
        QString error;
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {21, 22}, &error)) << error.toStdString();
        RaeeCard::dimenticaCategorie();
        filtroRifiuto = 0;
    }
    void TearDown() override
    {
        for (int code : {31, 32, 33, 34})
            unregisterDocked(code);
        VfuFixture::TearDown();
    }
    // Opens the card of `formId` (TRA or CR) through its menu item.
    RaeeCard *openRaee(int formId)
    {
        RaeeCard *card = openFromMenu<RaeeCard>(formId == FormId::TRA ? "smTRA" : "smCR");
        settle();
        return card;
    }
    // Picks a category as the user does: the entry selected, then its Click.
    static void pick(RaeeCard *card, int category)
    {
        card->cmbCat()->setSelectedIndex(category - 1);
        emit card->cmbCat()->Click();
        settle();
    }
    static void showTab(RaeeCard *card, int tab)
    {
        card->ts()->setSelectedIndex(tab + 1);
        settle();
    }
    // The grid row with `code` in Posizione `pos`; 0 when none.
    static int rowOf(zebGrid *g, int pos, const QString &code)
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (g->rowID(r) / 100 == pos && g->rowID(r) > 0 && cell(g, r, 1) == code)
                return r;
        return 0;
    }
    // The entry row of Posizione `pos`.
    static int entryRow(zebGrid *g, int pos) 
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (g->rowID(r) == pos * 100 + 99)
                return r;
        return 0;
    }
    // Types a code into the entry row of `pos`, then Enter, as the user does.
    static void typeCode(RaeeCard *card, int grid, int pos, const QString &code)
    {
        if (card->kind().grids == 2)
            showTab(card, grid);
        zebGrid *g = card->zbg(grid);
        activate(mainForm);
        ASSERT_TRUE(g->SetFocus());
        g->setRow(entryRow(g, pos));
        g->setCol(1);
        key(Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(g->Editing());
        for (QChar c : code)
            key(Qt::Key(c.toUpper().unicode()), QString(c));
        if (code.size() < 6)
            key(Qt::Key_Return, QStringLiteral("\r"));
        settle();
    }
    // Empties the open cell editor and confirms: the entry row takes "[nuovo]" back.
    static void clearEditor()
    {
        if (!QApplication::focusWidget())
            activate(mainForm);
        key(Qt::Key_End);
        for (int i = 0; i < 8; ++i)
            key(Qt::Key_Backspace, QStringLiteral("\b"));
        key(Qt::Key_Return, QStringLiteral("\r"));
    }
    static void typeQty(RaeeCard *card, int grid, int row, const QString &text)
    {
        if (card->kind().grids == 2)
            showTab(card, grid);
        typeCell(card->zbg(grid), row, 3, text);
    }
    // Removes the current row of the grid with the Delete key, answering `answer`.
    void removeRow(RaeeCard *card, int grid, int row, int answer = Yes)
    {
        if (card->kind().grids == 2)
            showTab(card, grid);
        zebGrid *g = card->zbg(grid);
        activate(mainForm);
        ASSERT_TRUE(g->SetFocus());
        g->setRow(row);
        g->setCol(1);
        script.expect(answer);
        key(Qt::Key_Delete);
    }
    static void typeBox(RaeeCard *card, int i, const QString &text)
    {
        showTab(card, card->kind().grids);
        type(card->zbt(i), text);
    }
};
