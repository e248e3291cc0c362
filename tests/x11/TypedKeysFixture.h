#pragma once

// The running program for keys typed through real boxes under an X server.
#include "x11/XTestTyping.h"

#include "app/core/DbClass.h"
#include "app/core/Globals.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/MessageBox.h"
#include "registry/SezAnag.h"
#include "rif/RifModuleFixture.h"
#include "support/Dialogs.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace x11test {

inline const QString FirmCode = QStringLiteral("00743110157");

// Answers every box without showing it, No where it asks: what a run left typed is
// dropped before the next one.
struct DropChanges : ui::MessageAnswerer
{
    int answer(const ui::MessageRequest &r) override
    {
        const int set = r.style & 0x0F;
        return set == ui::MbYesNo || set == ui::MbYesNoCancel ? ui::IdNo : ui::IdOk;
    }
};

// A message box still open once the keys are handled fails the test and is answered,
// so that the run ends; so is each box opened after it.
struct BoxWatchdog
{
    QTimer timer;
    BoxWatchdog()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a message box left open: " << box->text().toStdString();
                box->buttons().constFirst()->click();
            }
        });
        timer.start(StateTimeoutMs);
    }
};

// Real boxes, real keys: the keys are typed `delay()` ms apart.
struct TypedKeysFixture : RifModuleFixture
{
    DropChanges drop;
    virtual int delay() const { return 0; }

    void SetUp() override
    {
        RifModuleFixture::SetUp();
        ui::setMessageAnswerer(&drop);
    }
    void TearDown() override
    {
        ui::setMessageAnswerer(&drop);
        RifModuleFixture::TearDown();
        ui::setMessageAnswerer(&script);
    }

    // Types `keys` with real boxes, waits until `landed` holds and checks that the boxes
    // shown were `boxes`; what the run set up is dropped afterwards.
    void typeUntil(const XTestTyping::Keys &keys, const QStringList &boxes, const std::function<bool()> &landed,
                   const std::function<QString()> &shown)
    {
        ShownBoxes seen;
        ui::setMessageAnswerer(nullptr);
        {
            const BoxWatchdog watchdog;
            XTestTyping typing(keys, delay());
            EXPECT_SOON(typing.done());
            ASSERT_EQ(typing.error(), QString());
            EXPECT_SOON(landed()) << qPrintable(shown());
            settle();
        }
        ui::setMessageAnswerer(&drop);
        EXPECT_TRUE(landed()) << qPrintable(shown());
        EXPECT_EQ(seen.texts, boxes);
    }
    // Focus in `box` of the active window, its text deleted.
    static void clear(zebText *box)
    {
        ASSERT_TRUE(activate(box));
        ASSERT_TRUE(box->SetFocus());
        ASSERT_SOON(box->editBox()->hasFocus());
        box->SelectAll();
        QTest::keyClick(box->editBox(), Qt::Key_Delete);
        ASSERT_EQ(box->editBox()->text(), QString());
    }
    static QString requiredText(const zebText *box)
    {
        return box->MsgRequired().isEmpty() ? QStringLiteral("Attenzione, campo richiesto!") : box->MsgRequired();
    }
    static zebText *focusedBox()
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto *box = qobject_cast<zebText *>(w))
                return box;
        return nullptr;
    }
    void openDatabase()
    {
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("Studio");
    }
    // The firm's declaration, with `values` over the usual ones, in the database opened.
    void openDeclaration(const QVariantMap &values)
    {
        QVariantMap row = values;
        row.insert(QStringLiteral("codFisc"), FirmCode);
        db.addDeclaration(row);
        quvClass->CodiceFiscale = FirmCode;
        openDatabase();
    }
    // Closes every form, what a run left typed dropped.
    void closeForms()
    {
        unloadAllForms();
        showForm(FormId::Logo);
        settle();
    }
    SezAnag *openSa1()
    {
        closeForms();
        form->abilitaMenu();
        form->item("sms", 0)->trigger();
        auto *sa1 = form->findChild<SezAnag *>();
        EXPECT_TRUE(sa1 && activate(sa1));
        return sa1;
    }
    // SA1 open, the cursor at the end of the legal seat's street; null when it is not.
    SezAnag *openSa1AtTheStreetsEnd()
    {
        SezAnag *sa1 = openSa1();
        if (!sa1)
            return nullptr;
        zebText *street = sa1->zbt(13);
        EXPECT_TRUE(street->SetFocus());
        EXPECT_SOON(street->editBox()->hasFocus());
        QTest::keyClick(street->editBox(), Qt::Key_End);
        return street->editBox()->hasFocus() ? sa1 : nullptr;
    }
};

inline const QString SaveQuestion = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

// "Chiudi" of the Schede menu from the keys, and "Sì" at the form's question.
inline XTestTyping::Keys closeSaving()
{
    return XTestTyping::alt(QLatin1Char('s')) + XTestTyping::keys(QStringLiteral("cs"));
}

} // namespace x11test
