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

// A module form for the protocol tests: notes the card key it finds when it loads.
struct TestModule : QWidget
{
    TestModule(QWidget *parent, int code)
        : QWidget(parent), code(code), rifID(quvClass->RifID)
    {
        dock(this, dockKindOf(code));
    }
    int code;
    int rifID;
};

// The running program with the RIF forms registered, a declaration and its cards.
struct RifFixture : FormTestFixture
{
    qint64 saID = 0;
    QPointer<SezRif> card;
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
        for (int code : {1, 2, 3, 4, 5, 80, 90})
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
    // A card of the fixture's declaration (or of `declaration`); a null code is stored as NULL.
    qint64 addCard(const QVariant &code, const QVariantMap &values = {}, qint64 declaration = 0)
    {
        QVariantMap row{{"saID", declaration ? declaration : saID}, {"rifCod", code}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        return db.insert(QStringLiteral("SezRif"), row);
    }
    // Opens the database and the card through its menu item.
    void openCard(int rifID = 0)
    {
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("Studio");
        quvClass->Sa1ID = int(saID);
        quvClass->RifID = rifID;
        form->abilitaMenu();
        reopen();
    }
    void reopen()
    {
        form->item(QStringLiteral("smRIF"))->trigger();
        card = form->findChild<SezRif *>();
        ASSERT_TRUE(card);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Types into a box and leaves it with Tab, as the user does.
    static void type(zebText *box, const QString &text)
    {
        box->SetFocus();
        box->SelectAll();
        if (text.isEmpty())
            QTest::keyClick(box->editBox(), Qt::Key_Delete);
        QTest::keyClicks(box->editBox(), text);
        QTest::keyClick(box->editBox(), Qt::Key_Tab);
        settle();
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
        return db.scalar(QStringLiteral("SELECT %1 FROM SezRif WHERE rifID = ?").arg(name), {id});
    }
    // A stored quantity as its raw ten-thousandths.
    qint64 raw(qint64 id, const QString &name)
    {
        return db.scalar(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM SezRif WHERE rifID = ?").arg(name), {id})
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
