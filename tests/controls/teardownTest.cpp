#include "GridFixture.h"
#include "TextBoxFixture.h"

#include "controls/ListView/ListView.h"

#include <QPointer>
#include <QTreeWidget>

// Controls destroyed while they are shown: what their inner widgets and models emit as
// they go (a model reset, the focus leaving a box) reaches nothing of the control any
// more, and no form code (a validation) runs.

namespace {

// A form inside a shown, active frame, as the program's forms sit in their child windows:
// the test can destroy the form alone, as the program does when it closes one.
struct FormInFrame
{
    std::unique_ptr<QWidget> frame = std::make_unique<QWidget>();
    QPointer<QWidget> form = new QWidget(frame.get());
    FormHost *host = new FormHost(form);

    bool open(const QByteArray &xml)
    {
        if (!host->loadXml(xml)) {
            ADD_FAILURE() << host->error().toStdString();
            return false;
        }
        form->resize(form->sizeHint().expandedTo(QSize(400, 300)));
        frame->resize(form->size());
        frame->show();
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
};

// Runs `check` each time the focus leaves `from` for no widget (as it does when the
// focused widget goes), until the probe goes.
struct FocusLossProbe
{
    QMetaObject::Connection connection;
    int losses = 0;

    FocusLossProbe(QWidget *from, std::function<void()> check)
    {
        connection = QObject::connect(qApp, &QApplication::focusChanged, [this, from, check](QWidget *old, QWidget *now) {
            if (old == from && !now) {
                ++losses;
                check();
            }
        });
    }
    ~FocusLossProbe() { QObject::disconnect(connection); }
};

} // namespace

TEST(ControlTeardown, AFormHoldingAListViewClosesWithoutReachingTheList)
{
    FormInFrame f;
    ASSERT_TRUE(f.open(R"(<form><property name="Width">6000</property><property name="Height">4500</property>
        <control kind="ListView" name="lv"><property name="Width">6000</property>
          <property name="Height">3900</property></control></form>)"));
    auto *lv = f.host->control<ListView>("lv");
    ASSERT_NE(lv, nullptr);
    lv->addColumn(QStringLiteral("Nome"), 2400);
    lv->addRow({QStringLiteral("K1"), QStringLiteral("ALFA"), {}, {}});
    settle();

    // Whatever the list's model emits while the form goes finds no connection to the list.
    const QObject *list = lv;
    QAbstractItemModel *model = lv->view()->model();
    bool closing = false;
    int emitted = 0;
    bool listening = false;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] {
        if (!closing)
            return;
        ++emitted;
        listening = listening || QObject::disconnect(model, nullptr, list, nullptr);
    });
    closing = true;
    delete f.form;
    EXPECT_GT(emitted, 0);
    EXPECT_FALSE(listening);
}

TEST(ControlTeardown, AFormClosedWhileItsTextBoxHasTheFocusLeavesTheBoxAlone)
{
    FormInFrame f;
    ASSERT_TRUE(f.open(R"(<form><property name="Width">6000</property><property name="Height">3000</property>
        <control kind="zebText" name="zbt" index="0"><property name="Width">3000</property>
          <property name="Height">330</property><property name="ControlType">3</property>
          <property name="IntDigits">7</property><property name="DecDigits">3</property></control>
        <control kind="zebText" name="zbt" index="1"><property name="Top">600</property>
          <property name="Width">3000</property><property name="Height">330</property>
          <property name="TabIndex">1</property></control></form>)"));
    zebText *t = f.host->control<zebText>("zbt", 0);
    int validations = 0, left = 0;
    QObject::connect(t, &Control::Validate, [&](bool &) { ++validations; });
    QObject::connect(t, &Control::LostFocus, [&] { ++left; });
    ASSERT_TRUE(t->SetFocus());
    ASSERT_EQ(QApplication::focusWidget(), t->editBox());
    typeScript(t, QStringLiteral("1234,5"));
    ASSERT_EQ(t->Text(), QStringLiteral("1234,5"));

    // As the box loses the focus on its way out, the control does not start watching the
    // application's focus (a connection that would outlive it).
    const QObject *text = t;
    bool watching = false;
    FocusLossProbe probe(t->editBox(), [&] { watching = QObject::disconnect(qApp, nullptr, text, nullptr); });
    delete f.form;
    EXPECT_EQ(probe.losses, 1);
    EXPECT_FALSE(watching);
    EXPECT_EQ(validations, 0);
    EXPECT_EQ(left, 0);
}

TEST(ControlTeardown, AGridDestroyedWhileItsEditorHasTheFocusValidatesNothing)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns + "<property name=\"Rows\">2</property>"));
    int validations = 0;
    QObject::connect(f.g, &zebGrid::ValidateEdit, [&](bool &, QVariant &) { ++validations; });
    ASSERT_TRUE(f.g->SetFocus());
    f.g->setRow(1);
    f.g->setCol(2);
    pressKey(Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    settle();
    zebText *editor = f.g->zbt();
    ASSERT_TRUE(f.g->Editing());
    ASSERT_EQ(f.focus(), editor->editBox());

    // As the editor's box loses the focus, nothing connects the editor to the grid any
    // more; as each part of the display grid goes, nothing connects it to the display grid.
    const QObject *grid = f.g;
    const QObject *editorObject = editor;
    bool answered = false;
    FocusLossProbe probe(editor->editBox(), [&] { answered = QObject::disconnect(editorObject, nullptr, grid, nullptr); });
    const QObject *display = f.g->hfg();
    QStringList stillConnected;
    for (QObject *part : f.g->hfg()->findChildren<QObject *>()) {
        const QString name = QString::fromLatin1(part->metaObject()->className());
        QObject::connect(part, &QObject::destroyed, [&, part, name] {
            if (QObject::disconnect(part, nullptr, display, nullptr))
                stillConnected << name;
        });
    }
    delete f.g;
    settle();
    EXPECT_EQ(probe.losses, 1);
    EXPECT_FALSE(answered);
    EXPECT_EQ(stillConnected.join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_EQ(validations, 0);
}
