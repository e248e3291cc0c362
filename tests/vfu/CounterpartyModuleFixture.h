#pragma once

#include "VfuFixture.h"

#include "controls/ImageCombo/ImageCombo.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/comboCom/comboCom.h"
#include "controls/comboKgt/comboKgt.h"
#include "raee/RaeeCard.h"
#include "raee/RaeeForms.h"
#include "controls/hNav/hNav.h"
#include "controls/zebCombo/zebCombo.h"
#include "controls/zebLabel/zebLabel.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "support/Dialogs.h"
#include "vfu/CounterpartyModule.h"
#include "vfu/ModuleForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>


#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace veic {

const QString Asked = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
// Well-formed 11-digit codes with their right check digit.
const QString CodeA = QStringLiteral("01234567897");
const QString CodeB = QStringLiteral("11111111115");
const QString CodeC = QStringLiteral("22222222220");
const QString CodeD = QStringLiteral("33333333335");

// A module of `kind` for waste code `rifCod`: an Italian firm in Torino.
inline fx::Module italian(int kind, const QString &rifCod, const QString &code, const QString &name, double qty = 5)
{
    return {kind, fx::Fields()
                      .set("rifCod", rifCod)
                      .set("codFisc", code)
                      .set("ragSoc", name)
                      .set("prvIstat", 1)
                      .set("comIstat", 272)
                      .set("via", "VIA ROMA")
                      .set("civico", "1")
                      .set("cap", "10121")
                      .set("nazID", 0)
                      .set("Privati", 0)
                      .qty("qtaMod", qty),
            {}};
}

inline fx::Module abroad(int kind, const QString &rifCod, const QString &code, const QString &name)
{
    return {kind, fx::Fields()
                      .set("rifCod", rifCod)
                      .set("codFisc", code.isEmpty() ? QVariant() : QVariant(code))
                      .set("ragSoc", name)
                      .set("prvIstat", 0)
                      .set("comIstat", 0)
                      .set("nazID", 1)
                      .set("Privati", 0)
                      .qty("qtaMod", 3),
            {}};
}

inline fx::Module privati(const QString &rifCod)
{
    return {fx::RT, fx::Fields().set("rifCod", rifCod).set("Privati", -1).set("prvIstat", 0).set("comIstat", 0)
                        .set("nazID", 0).qty("qtaMod", 7),
            {}};
}

// A click on an option's round box.
inline void choose(OptionButton *option)
{
    QAbstractButton *b = option->button();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    settle();
}

} // namespace veic

// A vehicle card with a module form of counterparties opened by its button; or,
// with `raee`, the same cards written as WEEE cards (TRA, or CR with `raeeTipo`)
// of categories 1, 2, ..., the module opened by the WEEE card's button.
struct CounterpartyModuleFixture : VfuFixture
{
    QPointer<VfuCard> card;
    QPointer<RaeeCard> scheda;
    QPointer<CounterpartyModule> m;

    QString modTable() const { return raee ? QStringLiteral("ModRaee") : QStringLiteral("ModVfu"); }
    QString modKey() const { return raee ? QStringLiteral("msrID") : QStringLiteral("mvID"); }
    QString cardKey() const { return raee ? QStringLiteral("srID") : QStringLiteral("vfuID"); }
    QString operationTable() const { return raee ? QStringLiteral("RecModRaee") : QStringLiteral("RecModVfu"); }
    const QList<qint64> &moduleIDs() const { return raee ? written.modRaeeIDs : written.modVfuIDs; }
    const QList<qint64> &cardIDs() const { return raee ? written.srIDs : written.vfuIDs; }
    // The module form's name and its module-factory code: 3 RT, 4 DR.
    QString formName(int button) const
    {
        return QStringLiteral("%1_%2").arg(button == 3 ? "RT" : "DR", raee ? "RAEE" : "VEIC");
    }

    void SetUp() override
    {
        VfuFixture::SetUp();
        QString error;
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {11, 12}, &error)) << error.toStdString();
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {21, 22}, &error)) << error.toStdString();
        registerRaeeForms();
        RaeeCard::dimenticaCategorie();
        form->resize(1100, 900);
    }
    void TearDown() override
    {
        unloadAllForms();
        moduloAperto = 0;
        VfuFixture::TearDown();
    }
    // Everything closed and the declarations gone, for the next case of a table.
    void reset()
    {
        unloadAllForms();
        formAttivo = 0;
        moduloAperto = 0;
        script.clear();
        written = {};
        db.connection().execute(QStringLiteral("DELETE FROM SezAnag"));
        db.connection().execute(QStringLiteral("DELETE FROM Ditte"));
    }
    // One AUT card (and more cards when given) with the declaration's defaults.
    // With `raee`, written as WEEE cards (comeScritta).
    void cards(const QList<fx::VfuCard> &list)
    {
        fx::Declaration d;
        d.vfu = list;
        d = comeScritta(d);
        declaration(d);
    }
    // The card of kind `formId` opened, then its module button: 3 RT, 4 DR.
    // `available`: the module's height in pixels (0: as the main window gives).
    // With `raee`, `formId` AUT, ROT, FRA picks the category 1, 2, 3 of the WEEE card.
    // `beforeButton` runs once the card shows, before its button is pressed.
    CounterpartyModule *openModule(int button, int formId = FormId::AUT, int available = 0,
                                   const std::function<void()> &beforeButton = {})
    {
        int collapsed = 0;
        if (raee) {
            scheda = openFromMenu<RaeeCard>(raeeTipo == fx::TRA ? "smTRA" : "smCR");
            if (!scheda)
                return nullptr;
            scheda->cmbCat()->setSelectedIndex(formId == FormId::AUT ? 0 : formId == FormId::ROT ? 1 : 2);
            emit scheda->cmbCat()->Click();
            settle();
            collapsed = scheda->altezzaRidotta();
        } else {
            card = openCard(formId);
            if (!card)
                return nullptr;
            collapsed = card->altezzaRidotta();
        }
        if (available > 0) {
            const int client = mdiClientSize().height();
            form->resize(form->width(), form->height() + (collapsed + 14) / 15 + available - client);
            settle();
        }
        if (beforeButton)
            beforeButton();
        if (raee) {
            // TRA: 3 RT-RAEE, 4 DR-RAEE; CR: 3 DR-RAEE.
            emit scheda->zbb(button == 4 && raeeTipo == fx::TRA ? 4 : 3)->Click();
        } else {
            card->ts()->setSelectedIndex(button == 3 ? 1 : 3);
            settle();
            click(card->zbb(button));
        }
        settle();
        m = form->findChild<CounterpartyModule *>();
        activate(mainForm);
        return m;
    }
    const CounterpartyDescriptor &d() const { return m->descriptor(); }
    qint64 module(int i) const { return moduleIDs().at(i); }
    zebText *qty() const { return m->zbt(d().boxQuantity); }
    zebButton *btn(int i) const { return m->zbb(i); }
    zebButton *saveBtn() const { return btn(d().btnSave); }
    QString navText() const { return m->nav()->counter()->Caption(); }
    // The entries of cmbRif as "code:picture".
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < m->cmbRif()->count(); ++i)
            out << QStringLiteral("%1:%2").arg(m->cmbRif()->text(i)).arg(m->cmbRif()->picture(i));
        return out;
    }
    // The user picks entry `index` of the list.
    void pickCode(int index)
    {
        activate(mainForm);
        m->cmbRif()->SetFocus();
        while (m->cmbRif()->selectedIndex() < index)
            key(Qt::Key_Down);
        while (m->cmbRif()->selectedIndex() > index)
            key(Qt::Key_Up);
    }
    // A click that reaches the widget through its window, as the user's does (the
    // focus arbiter sees it before the widget).
    static void clickInWindow(QWidget *w, QPoint at = QPoint(5, 5))
    {
        windowClick(w, at);
        settle();
    }
    static void leave(zebText *box)
    {
        activate(mainForm);
        box->SetFocus();
        QTest::keyClick(box->editBox(), Qt::Key_Tab);
        settle();
    }
    void pickMunicipality(const QString &name)
    {
        activate(mainForm);
        m->cmbCom()->SetFocus();
        m->cmbCom()->cmb()->lineEdit()->clear();
        QTest::keyClicks(m->cmbCom()->cmb(), name);
        QTest::keyClick(m->cmbCom()->cmb(), Qt::Key_Tab);
        settle();
    }
    void pickCountry(const QString &typed)
    {
        activate(mainForm);
        m->cmbNaz()->SetFocus();
        m->cmbNaz()->cmb()->lineEdit()->clear();
        QTest::keyClicks(m->cmbNaz()->cmb(), typed);
        QTest::keyClick(m->cmbNaz()->cmb(), Qt::Key_Tab);
        settle();
    }
    // A new Italian module after its tax code: name, municipality, street, quantity.
    void completeItalian(const QString &name)
    {
        type(m->zbt(1), name);
        pickMunicipality(QStringLiteral("TORINO"));
        type(m->zbt(3), QStringLiteral("VIA PO"));
        type(qty(), QStringLiteral("12,5"));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &box : script.shown())
            out << box.text;
        return out;
    }
    // The columns of a module as SQL literals: NULL, 0, 'TEXT'.
    QStringList row(qint64 mvID, const QStringList &columns)
    {
        QStringList out;
        for (const QString &c : columns)
            out << db.scalar(QStringLiteral("SELECT quote(%1) FROM %2 WHERE %3 = ?").arg(c, modTable(), modKey()), {mvID})
                       .toString();
        return out;
    }
    QVariant col(qint64 mvID, const char *column)
    {
        const QString name = QLatin1String(column) == QLatin1String("mvID") ? modKey() : QString::fromLatin1(column);
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(name, modTable(), modKey()), {mvID});
    }
    qint64 modules(int kind, const QString &rifCod)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tipoMod = ? AND rifCod = ?").arg(modTable()),
                     {kind, rifCod});
    }
    qint64 lastModule() { return count(QStringLiteral("SELECT MAX(%1) FROM %2").arg(modKey(), modTable())); }
    // A trigger that refuses every insert into `table`.
    void refuseInserts(const QString &table)
    {
        ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 "
                                                           "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                                                .arg(table)));
    }
    // The stored operation rows of a module as "Posizione Codice qta Umi".
    QStringList operations(qint64 id)
    {
        QStringList out;
        db::Recordset rs;
        EXPECT_TRUE(rs.open(db.connection(),
                            QStringLiteral("SELECT Posizione, Codice, qta, Umi FROM %1 WHERE %2 = ? ORDER BY Posizione, Codice")
                                .arg(operationTable(), modKey()),
                            {id}));
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs.value(0).toInt())
                       .arg(rs.value(1).toString())
                       .arg(rs.value(2).value<Currency>().raw())
                       .arg(rs.value(3).toInt());
        return out;
    }
    bool foreignKeysClean() { return !db.scalar(QStringLiteral("PRAGMA foreign_key_check")).isValid(); }
};
