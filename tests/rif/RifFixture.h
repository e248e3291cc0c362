#pragma once

#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/hNav/hNav.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/text/Currency.h"
#include "rif/RifForms.h"
#include "rif/SezRif.h"
#include "support/FormTestFixture.h"

#include <QAction>
#include <QMdiArea>
#include <QPointer>

// What the protocol tests need to know of a card: its menu item, table, one
// quantity box (zbt(2)) with its column, codes and buttons.
struct CardKind
{
    const char *name; // "RIF": "Scheda RIF 1 di 2"
    const char *menuItem;
    const char *table;
    const char *key;
    const char *quantity; // column of zbt(2)
    int listCode, treeCode;
    int moduleButton, moduleCode; // a module and another one
    int otherButton, otherCode;
    int firstPanel, strip;
    int save, nuova;
};
inline const CardKind RifKind{"RIF", "smRIF", "SezRif", "rifID", "qtaProd", 80, 90, 3, 1, 5, 2, 1, 5, 7, 8};
inline const CardKind IntKind{"INT", "smINT", "SezInt", "intID", "intQta", 81, 91, 6, 11, 7, 12, 2, 3, 3, 4};

// A module form for the protocol tests: notes the card key it finds when it loads.
struct TestModule : QWidget
{
    TestModule(QWidget *parent, int code)
        : QWidget(parent), code(code), rifID(code == 11 || code == 12 ? quvClass->IntID : quvClass->RifID)
    {
        dock(this, dockKindOf(code));
    }
    int code;
    int rifID; // the card's key: RifID, IntID for UO and UD
};

// The running program with the RIF forms registered, a declaration and its cards
// (RIF cards, or INT cards with `kind` IntKind).
struct RifFixture : FormTestFixture
{
    const CardKind *kind = &RifKind;
    qint64 saID = 0;
    QPointer<CardBase> card;
    QList<QPointer<TestModule>> modules;

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerRifForms();
        form->resize(1100, 760);
        saID = db.addDeclaration();
        moduloAperto = 0;
        filtroRifiuto = 0;
    }
    void TearDown() override
    {
        unloadAllForms();
        for (int code : {1, 2, 3, 4, 5, 11, 12, 80, 81, 90, 91})
            unregisterDocked(code);
        FormTestFixture::TearDown();
        moduloAperto = 0;
        recorded.expectAllAnswered();
    }
    // Test modules (or lists) under the given codes.
    void registerModules(const QList<int> &codes)
    {
        for (int code : codes) {
            registerDocked(code, [this, code](QWidget *parent) {
                auto *m = new TestModule(parent, code);
                modules << m;
                return m;
            });
        }
    }
    // A card (of `kind`) of the fixture's declaration (or of `declaration`); a null
    // code is stored as NULL.
    qint64 addCard(const QVariant &code, const QVariantMap &values = {}, qint64 declaration = 0)
    {
        QVariantMap row{{"saID", declaration ? declaration : saID}, {"rifCod", code}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        return db.insert(QLatin1String(kind->table), row);
    }
    // Opens the database and the card through its menu item.
    void openCard(int rifID = 0)
    {
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("Studio");
        quvClass->Sa1ID = int(saID);
        (kind == &IntKind ? quvClass->IntID : quvClass->RifID) = rifID;
        form->abilitaMenu();
        reopen();
    }
    void reopen()
    {
        form->item(QLatin1String(kind->menuItem))->trigger();
        card = form->findChild<CardBase *>();
        ASSERT_TRUE(card);
        ASSERT_TRUE(activate(form.get()));
    }
    void press(int button)
    {
        click(card->zbb(button));
        settle();
    }
    QString navText() const { return card->nav()->counter()->Caption(); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : script.shown())
            out << m.text;
        return out;
    }
    QVariant column(qint64 id, const QString &name)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(name, QLatin1String(kind->table), QLatin1String(kind->key)),
                         {id});
    }
    // A stored quantity as its raw ten-thousandths.
    qint64 raw(qint64 id, const QString &name)
    {
        return db.scalar(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM %2 WHERE %3 = ?")
                             .arg(name, QLatin1String(kind->table), QLatin1String(kind->key)),
                         {id})
            .toLongLong();
    }
    static QVariant qty(double value) { return QVariant::fromValue(Currency::fromDouble(value)); }
    int openModules() const
    {
        int n = 0;
        for (const auto &m : modules)
            n += m ? 1 : 0;
        return n;
    }
};
