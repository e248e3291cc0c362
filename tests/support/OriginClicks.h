#pragma once

#include "controls/OptionButton/OptionButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/MessageBox.h"
#include "support/Dialogs.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// A click on an origin option of a counterparty module is always taken, whatever
// the tax-code box being left holds; the box is checked by the chosen origin's
// rules when the focus next leaves it. Cases on a new module with the focus in its
// empty tax-code box under "Italia". `Fixture` gives `m` (the module form: zbt(i),
// opt(i), origine(), codFiscModulo()), d() (its descriptor), `script` and texts();
// `open` shows the new module, `close` ends the case.
namespace originclicks {

inline const QString Required = QStringLiteral("Attenzione, Codice fiscale richiesto.");
inline const QString Malformed = QStringLiteral("Attenzione, campo codice fiscale formalmente errato!");

template<class Fixture, class Origine>
void expectTaken(Fixture &f, const std::function<void()> &open, const std::function<void()> &close)
{
    enum Exit { ClickEstero, ClickItalia, BackTab };
    const struct
    {
        const char *name;
        bool esteroFirst; // "Estero" clicked before typing
        const char *typed; // into the tax-code box, not left
        Exit exit;
        QStringList atExit; // messages while the focus moves away
        QStringList atTab;  // messages at the next Tab out of the tax-code box
        const char *code;   // the module's tax code after that Tab
    } cases[] = {
        {"Estero at once", false, "", ClickEstero, {}, {}, ""},
        {"a foreign code, then Estero", false, "FR12345", ClickEstero, {}, {}, "FR12345"},
        {"Estero, a malformed code, then Italia", true, "ABC", ClickItalia, {}, {Malformed}, ""},
        {"Estero, no code, then Italia", true, "", ClickItalia, {}, {Required}, ""},
        // The keyboard still checks the box before an option takes the focus.
        {"a malformed code, Shift+Tab", false, "ABC", BackTab, {Malformed}, {Malformed}, ""},
    };
    const auto clickOption = [&f](int i) {
        QAbstractButton *b = f.m->opt(i)->button();
        windowClick(b, QPoint(8, b->height() / 2));
        QTest::qWait(0);
    };
    const auto inTaxCode = [&f] { return focused(f.m->zbt(0)); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        ASSERT_TRUE(f.m);
        EXPECT_EQ(f.m->origine(), Origine::Italia);
        f.m->zbt(0)->SetFocus();
        if (c.esteroFirst)
            clickOption(f.d().optEstero);
        ASSERT_SOON(inTaxCode());
        QTest::keyClicks(f.m->zbt(0)->editBox(), QString::fromLatin1(c.typed));
        f.script.clear();
        for (int i = 0; i < c.atExit.size(); ++i)
            f.script.expect(ui::IdOk);
        switch (c.exit) {
        case ClickEstero: clickOption(f.d().optEstero); break;
        case ClickItalia: clickOption(f.d().optItalia); break;
        case BackTab: QTest::keyClick(f.m->zbt(0)->editBox(), Qt::Key_Backtab); break;
        }
        EXPECT_EQ(f.texts(), c.atExit);
        EXPECT_EQ(f.m->origine(), c.exit == ClickEstero ? Origine::Estero : Origine::Italia);
        EXPECT_SOON(inTaxCode());
        EXPECT_EQ(f.m->zbt(0)->Text().trimmed(), QString::fromLatin1(c.typed));
        f.script.clear();
        for (int i = 0; i < c.atTab.size(); ++i)
            f.script.expect(ui::IdOk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(0);
        EXPECT_EQ(f.texts(), c.atTab);
        EXPECT_EQ(inTaxCode(), !c.atTab.isEmpty());
        EXPECT_EQ(f.m->codFiscModulo(), QString::fromLatin1(c.code));
        close();
    }
    // A box the chosen origin disables while it has the focus is left unchecked:
    // the street, required, left empty.
    open();
    ASSERT_TRUE(f.m);
    f.m->zbt(3)->SetFocus();
    f.script.clear();
    clickOption(f.d().optEstero);
    EXPECT_EQ(f.m->origine(), Origine::Estero);
    EXPECT_FALSE(f.m->zbt(3)->isEnabled());
    EXPECT_TRUE(f.texts().isEmpty()) << f.texts().join(' ').toStdString();
    close();
    // "Privati" from the empty tax code of a new firm module.
    open();
    ASSERT_TRUE(f.m);
    if (f.d().optPrivati < 0)
        return close();
    f.m->zbt(0)->SetFocus();
    f.script.clear();
    clickOption(f.d().optPrivati);
    EXPECT_EQ(f.m->origine(), Origine::Privati);
    EXPECT_TRUE(f.texts().isEmpty()) << f.texts().join(' ').toStdString();
    close();
}

} // namespace originclicks
