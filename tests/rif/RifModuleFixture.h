#pragma once

#include "RifFixture.h"

#include "controls/ListView/ListView.h"
#include "platform/db/Connection.h"
#include "support/ListRows.h"
#include "support/QtPrinters.h"

#include <QTreeWidget>

// A RIF card with its list modules opened through the card's buttons.
struct RifModuleFixture : RifFixture
{
    static constexpr int Yes = 6, No = 7, Cancel = 2;
    bool opened = false;

    qint64 addModule(qint64 rifID, int tipoMod, QVariantMap values = {})
    {
        values.insert(QStringLiteral("rifID"), rifID);
        values.insert(QStringLiteral("tipoMod"), tipoMod);
        return db.insert(QStringLiteral("ModRif"), values);
    }
    // Shows card `rifID` and presses its module button `button`: the module form.
    template<class M> M *openModule(int button, qint64 rifID)
    {
        if (!opened) {
            openCard(int(rifID));
            opened = true;
        } else if (quvClass->RifID != int(rifID) || !card) {
            unloadAllForms();
            settle();
            form->abilitaMenu();
            quvClass->RifID = int(rifID);
            reopen();
        }
        if (!card)
            return nullptr;
        activate(form.get());
        press(button);
        return form->findChild<M *>();
    }
    // Closes a module with its "Chiudi" button.
    void close(zebButton *chiudi)
    {
        click(chiudi);
        settle();
    }
    // Shows the list's first module and selects the whole text of `box` in it, its
    // window active, ready for the keys of a test.
    static void selectFirstRowText(ListView *lv, zebText *box)
    {
        clickRow(lv, 0);
        activate(box);
        box->SetFocus();
        box->SelectAll();
    }
    // A click on list row `index`.
    static void clickRow(ListView *lv, int index)
    {
        listrows::click(lv, index);
        settle();
    }
    // The shown texts of a list row, "N°" first as on screen.
    static QStringList rowTexts(ListView *lv, int index) { return listrows::texts(lv, index); }
    // A trigger that refuses every insert into `table`.
    void refuseInserts(const QString &table)
    {
        ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 "
                                                           "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                                                .arg(table)));
    }
};
