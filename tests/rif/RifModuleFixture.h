#pragma once

#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "rif/RifForms.h"
#include "support/FormTestFixture.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>

// A card below which the module forms dock: a working form of the RIF form id.
struct ModuleTestCard : QWidget, DockHost
{
    explicit ModuleTestCard(QWidget *parent) : QWidget(parent)
    {
        formAttivo = FormId::RIF;
        setWindowTitle(QStringLiteral("Scheda RIF"));
        FormWindow *w = FormWindow::of(this);
        w->setMovable(false);
        const QSize client = mdiClientSize();
        w->setGeometry(0, 0, client.width(), client.height());
    }
    void resume() override { ++resumes; }
    int resumes = 0;
};

// The running program with a declaration and its RIF cards; a module is opened
// below the card as the card opens it.
struct RifModuleFixture : FormTestFixture
{
    static constexpr int Yes = 6, No = 7, Cancel = 2;
    qint64 saID = 0;
    QPointer<ModuleTestCard> card;
    bool opened = false;

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerRifForms();
        registerForm(FormId::RIF, [this](QWidget *p) {
            card = new ModuleTestCard(p);
            return card.data();
        });
        form->resize(1000, 760);
        saID = db.addDeclaration();
    }
    void TearDown() override
    {
        recorded.expectAllAnswered();
        FormTestFixture::TearDown();
        moduloAperto = 0;
    }
    qint64 addCard(const QString &rifCod = QStringLiteral("010101"))
    {
        return db.insert(QStringLiteral("SezRif"), {{"saID", saID}, {"rifCod", rifCod}});
    }
    qint64 addModule(qint64 rifID, int tipoMod, QVariantMap values = {})
    {
        values.insert(QStringLiteral("rifID"), rifID);
        values.insert(QStringLiteral("tipoMod"), tipoMod);
        return db.insert(QStringLiteral("ModRif"), values);
    }
    // Opens the database, shows the card and opens module `code` on card `rifID`.
    template<class M> M *openModule(int code, qint64 rifID)
    {
        if (!opened)
            opened = open();
        EXPECT_TRUE(opened);
        if (!card) {
            cambiaForm(FormId::RIF);
            showForm(FormId::RIF);
        }
        FormWindow *frame = FormWindow::find(card);
        frame->setGeometry(0, 0, frame->width(), 120);
        quvClass->RifID = int(rifID);
        moduloAperto = code;
        QWidget *docked = openDocked({code, {}, 0, {}, {}, {}});
        if (docked)
            enableForm(card, false);
        form->activateWindow();
        QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }, 2000);
        return qobject_cast<M *>(docked);
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void type(zebText *box, const QString &text, bool leave = true)
    {
        box->SetFocus();
        box->SelectAll();
        QTest::keyClick(box->editBox(), Qt::Key_Delete);
        QTest::keyClicks(box->editBox(), text);
        if (leave)
            QTest::keyClick(box->editBox(), Qt::Key_Tab);
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8)); }
    // A click on list row `index`.
    static void clickRow(ListView *lv, int index)
    {
        QTreeWidget *view = lv->view();
        QTreeWidgetItem *item = lv->item(index);
        view->scrollToItem(item);
        const QRect r = view->visualItemRect(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The shown texts of a list row, "N°" first as on screen.
    static QStringList rowTexts(ListView *lv, int index)
    {
        QStringList out;
        for (int pos = 0; pos < lv->columnCount(); ++pos)
            out << ListView::text(lv->item(index), lv->columnAt(pos));
        return out;
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const auto &m : script.shown())
            out << m.text;
        return out;
    }
    // A trigger that refuses every insert into `table`.
    void refuseInserts(const QString &table)
    {
        ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 "
                                                             "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                                                  .arg(table)));
    }
};
