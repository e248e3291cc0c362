#pragma once

#include "VfuFixture.h"

#include "controls/CheckBox/CheckBox.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/ListView/ListView.h"
#include "support/Dialogs.h"
#include "support/ListRows.h"
#include "support/QtPrinters.h"
#include "vfu/ModuleForm.h"

#include <QStringList>

// A vehicle card with its real module forms opened through the card's buttons.
struct VfuModuleFixture : VfuFixture
{
    // Presses a module button of the card (3 RT, 4 DR, 5 TE, 6 MG) and gives the form.
    template<class M> M *openModule(VfuCard *card, int button)
    {
        card->ts()->setSelectedIndex(button == 3 ? 1 : 3);
        settle();
        click(card->zbb(button));
        settle();
        return form->findChild<M *>();
    }
    // Chooses the entry of `code` in the code list as the user does.
    static void choose(ModuleForm *m, const QString &code)
    {
        const int index = m->cmbRif()->findKey(QStringLiteral("K") + code);
        ASSERT_GE(index, 0) << qPrintable(code);
        m->cmbRif()->setSelectedIndex(index);
        m->cmbRifClick();
        settle();
    }
    static int pictureOf(ModuleForm *m, const QString &code)
    {
        return m->cmbRif()->picture(m->cmbRif()->findKey(QStringLiteral("K") + code));
    }
    static void clickRow(ListView *lv, int index)
    {
        listrows::click(lv, index);
        settle();
    }
    static QStringList rowTexts(ListView *lv, int index) { return listrows::texts(lv, index); }
    // A click through the window, as the user's: the focus arbiter sees it (a click
    // sent to the widget itself validates nothing). `at` in w's coordinates.
    static void windowClick(QWidget *w, QPoint at = {-1, -1})
    {
        activate(mainForm);
        ::windowClick(w, at);
        settle();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : script.shown())
            out << m.text;
        return out;
    }
    void expectForeignKeysClean()
    {
        EXPECT_FALSE(db.scalar(QStringLiteral("PRAGMA foreign_key_check")).isValid());
    }
};
