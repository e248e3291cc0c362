// Sequences of keys typed through the forms and the boxes they open: typed fast, each
// ends as it ends typed slowly, one key at a time with the program settled in between.
// Every run is a process of its own (the test's binary again), from the same start:
// a sequence may close the program.
#include "x11/TypedKeysFixture.h"

#include "platform/ui/TypedKeys.h"
#include "platform/ui/X11Keys.h"
#include "raee/RaeeCard.h"
#include "raee/RaeeForms.h"
#include "raee/RaeeKind.h"
#include "rif/CardBase.h"
#include "vfu/TE_VEIC.h"
#include "vfu/VfuModuleFixture.h"

#include <QAbstractNativeEventFilter>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <memory>

namespace {

using namespace x11test;

constexpr int QuietMs = 80;

// The running program of a run: a form test's fixture, set up by hand in the process
// that types.
struct Program
{
    virtual ~Program() = default;
    virtual FormTestFixture &fixture() = 0;
    virtual void tearDown() = 0;
};

template<class F> struct ProgramOf : Program, F
{
    void TestBody() override {}
    FormTestFixture &fixture() override { return *this; }
    void tearDown() override { F::TearDown(); }
};

// The program set up on fixture F, then `steps` (the form open, the focus where the keys go).
template<class F> std::function<std::unique_ptr<Program>()> on(void (*steps)(F &))
{
    return [steps]() -> std::unique_ptr<Program> {
        auto program = std::make_unique<ProgramOf<F>>();
        program->SetUp();
        if (!::testing::Test::HasFatalFailure())
            steps(*program);
        return program;
    };
}

struct Row
{
    const char *name;
    std::function<std::unique_ptr<Program>()> start;
    std::function<XTestTyping::Keys()> keys;
    const char *written; // SQL: one value, what the form stored
};

xcb_connection_t *connection()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Whether the program has read every event the X server sent it before the last call
// of send(): a property of `window` changed, its change notified after them.
class RoundTrip : public QAbstractNativeEventFilter
{
public:
    explicit RoundTrip(quint32 window) : m_window(window)
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection(), 0, 13, "QUV_TEST_MARK");
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection(), cookie, nullptr);
        m_atom = reply ? reply->atom : 0;
        free(reply);
        qApp->installNativeEventFilter(this);
    }
    ~RoundTrip() override { qApp->removeNativeEventFilter(this); }
    void send()
    {
        const quint8 value = quint8(++m_sent);
        m_back = false;
        xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, m_window, m_atom, XCB_ATOM_INTEGER, 8, 1, &value);
        xcb_flush(connection());
    }
    bool back() const { return m_back; }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *e = static_cast<const xcb_property_notify_event_t *>(message);
        if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && e->window == m_window
            && e->atom == m_atom)
            m_back = true;
        return false;
    }

private:
    quint32 m_window;
    xcb_atom_t m_atom = 0;
    int m_sent = 0;
    bool m_back = false;
};

quint32 xFocus()
{
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr);
    const quint32 window = reply ? reply->focus : 0;
    free(reply);
    return window;
}

QString textOf(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (const auto *box = qobject_cast<const zebText *>(p))
            return box->editBox()->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    return {};
}

QString nameOf(const QWidget *w)
{
    QStringList path;
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty())
            path.prepend(w->objectName());
    return path.join(QLatin1Char('/'));
}

// Types a row's keys, one at a time once the program has settled after the last (slow),
// or all at `delay` ms; then records the end, once settled, from its own timer: a box
// left open runs its loop meanwhile. Answers what is left open afterwards.
class Typist : public QObject
{
public:
    Typist(QWidget *window, XTestTyping::Keys keys, int delay, std::function<QString()> record)
        : m_trip(quint32(window->winId())), m_keys(std::move(keys)), m_delay(delay), m_record(std::move(record))
    {
        qApp->installEventFilter(this);
        m_quiet.start();
        connect(&m_tick, &QTimer::timeout, this, [this] { step(); });
        m_tick.start(5);
    }
    bool finished() const { return m_finished; }
    QString end() const { return m_end; }

protected:
    bool eventFilter(QObject *watched, QEvent *) override
    {
        if (watched != &m_tick)
            m_quiet.restart();
        return false;
    }

private:
    bool slow() const { return m_delay < 0; }

    // Nothing left to happen: the keys read, the queue empty and settled, an open box
    // the focus window (the X focus too under a window manager), nothing run for a while.
    bool settled()
    {
        if (m_typing && !m_typing->done())
            return false;
        if (!m_tripSent) {
            m_trip.send();
            m_tripSent = true;
            m_quiet.restart();
            return false;
        }
        if (!m_trip.back() || !ui::typedKeysSettled())
            return false;
        bool shown = false;
        for (const QWidget *w : QApplication::topLevelWidgets())
            shown = shown || (w->isVisible() && !w->inherits("QMenu"));
        if (shown && !QApplication::activeWindow())
            return false;
        if (QWidget *box = QApplication::activeModalWidget()) {
            if (!box->isActiveWindow())
                return false;
            if (ui::x11::windowManagerRuns() && xFocus() != quint32(box->winId()))
                return false;
        }
        return m_quiet.elapsed() >= QuietMs;
    }

    void step()
    {
        if (m_finished)
            return;
        if (!m_waited.isValid())
            m_waited.start();
        const bool ready = settled();
        if (!ready && m_waited.elapsed() < 2 * StateTimeoutMs)
            return;
        m_waited.restart();
        if (!ready) {
            if (slow())
                ADD_FAILURE() << "not settled after key " << m_next;
            else
                m_unsettled = true;
        }
        if (m_next < m_keys.size()) {
            if (m_typing && !m_typing->error().isEmpty())
                ADD_FAILURE() << qPrintable(m_typing->error());
            const XTestTyping::Keys keys = slow() ? m_keys.mid(m_next, 1) : m_keys;
            m_next += keys.size();
            m_typing.reset();
            m_typing = std::make_unique<XTestTyping>(keys, std::max(m_delay, 0));
            m_tripSent = false;
            return;
        }
        m_end = m_record() + (m_unsettled ? QStringLiteral("\nnot settled") : QString());
        m_finished = true;
        m_tick.stop();
        // What is left open goes, answered as a change dropped.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QAbstractButton *escape = box->escapeButton();
            (escape ? escape : box->buttons().constLast())->click();
        }
    }

    RoundTrip m_trip;
    XTestTyping::Keys m_keys;
    int m_delay;
    std::function<QString()> m_record;
    QTimer m_tick;
    QElapsedTimer m_quiet;
    QElapsedTimer m_waited;
    std::unique_ptr<XTestTyping> m_typing;
    qsizetype m_next = 0;
    bool m_tripSent = false;
    bool m_unsettled = false;
    bool m_finished = false;
    QString m_end;
};

// The end of a run: what the form stored, the program shown or closed, the menus and
// the box left open, the focus and the text of each box of the forms.
QString endOf(FormTestFixture &f, const Row &row)
{
    QStringList end;
    end << QStringLiteral("stored: ") + f.db.scalar(QLatin1String(row.written)).toString();
    end << QStringLiteral("program: ") + (f.form->isVisible() ? QStringLiteral("shown") : QStringLiteral("closed"));
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        end << QStringLiteral("menu: ") + menu->title() + QStringLiteral(" at ")
                + (menu->activeAction() ? menu->activeAction()->text() : QString());
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        end << QStringLiteral("box: ") + box->text();
    const QWidget *focus = QApplication::focusWidget();
    end << QStringLiteral("focus: ")
            + (focus ? focus->window()->windowTitle() + QLatin1Char(' ') + nameOf(focus) + QStringLiteral(" \"")
                       + textOf(focus) + QLatin1Char('"')
                     : QStringLiteral("none"));
    QStringList texts;
    for (const zebText *box : f.form->findChildren<zebText *>())
        if (box->isVisible() && !box->editBox()->text().isEmpty())
            texts << nameOf(box) + QLatin1Char('=') + box->editBox()->text();
    end << QStringLiteral("texts: ") + texts.join(QLatin1Char(' '));
    return end.join(QLatin1Char('\n'));
}

// One run, in the process the test started: its end written to `file`.
void typeRow(const Row &row, int delay, const QString &file)
{
    DropChanges drop;
    const std::unique_ptr<Program> program = row.start();
    FormTestFixture &f = program->fixture();
    QString end;
    if (!::testing::Test::HasFatalFailure()) {
        ShownBoxes shown;
        ui::setMessageAnswerer(nullptr);
        {
            Typist typist(f.form.get(), row.keys(), delay,
                          [&] { return endOf(f, row) + QStringLiteral("\nshown: ") + shown.texts.join(QStringLiteral(" | ")); });
            // Bounded for a run that never ends: slowly, each key waits for the program.
            EXPECT_TRUE(QTest::qWaitFor([&] { return typist.finished() && !QApplication::activeModalWidget(); },
                                        30 * StateTimeoutMs));
            end = typist.end();
        }
    }
    ui::setMessageAnswerer(&drop);
    program->tearDown();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(end.toUtf8());
}

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

struct Sweep : ::testing::TestWithParam<Row>
{
    QTemporaryDir dir;

    // The end of the row typed at `delay` ms (-1: slowly), by the test's binary again.
    QString endAt(int delay)
    {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString file = dir.filePath(QStringLiteral("end%1").arg(delay));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUV_SWEEP_DELAY"), QString::number(delay));
        env.insert(QStringLiteral("QUV_SWEEP_END"), file);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                               QLatin1String(test->name()))});
        const bool ended = run.waitForFinished(300000);
        EXPECT_TRUE(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
            << "the run at " << delay << " ms failed:\n" << run.readAll().toStdString();
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QStringLiteral("no end");
    }
};

TEST_P(Sweep, FastEndsAsSlow)
{
    if (qEnvironmentVariableIsSet("QUV_SWEEP_DELAY")) {
        typeRow(GetParam(), qEnvironmentVariableIntValue("QUV_SWEEP_DELAY"), qEnvironmentVariable("QUV_SWEEP_END"));
        return;
    }
    ASSERT_TRUE(dir.isValid());
    const QString slow = endAt(-1);
    ASSERT_FALSE(HasFailure()) << "typed slowly";
    for (int delay : {0, 1, 10})
        EXPECT_EQ(endAt(delay), slow) << "typed at " << delay << " ms";
}

// Starts ---------------------------------------------------------------------

// The firm's declaration without representative, the cursor at the end of the legal
// seat's street ("VIA ROMA").
void sa1AtTheStreetsEnd(TypedKeysFixture &f)
{
    ASSERT_NO_FATAL_FAILURE(f.openDeclaration({{"saCognome", QVariant()}, {"saNome", QVariant()}}));
    ASSERT_TRUE(f.openSa1AtTheStreetsEnd());
}

// A RIF card of 170405, and the RIF form on a new card, the cursor in the code.
void newRifCardBesideOne(TypedKeysFixture &f)
{
    f.db.insert(QStringLiteral("Rifiuti"), {{"rifCod", "170405"}, {"rifDesc", "ferro e acciaio"}});
    f.addCard(QStringLiteral("170405"));
    ASSERT_NO_FATAL_FAILURE(f.openCard());
    f.press(f.kind->nuova);
    ASSERT_TRUE(activate(f.card));
    ASSERT_SOON(f.card->zbt(0)->editBox()->hasFocus());
    ASSERT_EQ(f.card->zbt(0)->editBox()->text(), QString());
}

XTestTyping::Keys keys(const char *text)
{
    return XTestTyping::keys(QString::fromUtf8(text));
}

XTestTyping::Keys sa1ThroughFiveBoxes(const XTestTyping::Keys &ending)
{
    return keys(" X") + closeSaving() + keys("\rVERDI") + closeSaving() + keys("\rMARIO") + ending;
}

const char *const Sa1Written = "SELECT ifnull(slVia, '-') || '|' || ifnull(saCognome, '-') || '|' || "
                               "ifnull(saNome, '-') FROM SezAnag WHERE codFisc = '00743110157'";
const char *const RifWritten = "SELECT group_concat(rifCod || ' ' || ifnull(qtaProd, '-'), '; ') "
                               "FROM (SELECT * FROM SezRif ORDER BY rifID)";

// An INT card of 010101 and one of 160104, shown, the cursor in its code.
void intCardOnAnother(TypedKeysFixture &f)
{
    f.kind = &IntKind;
    f.addCard(QStringLiteral("010101"));
    const qint64 shown = f.addCard(QStringLiteral("160104"), {{"intQta", TypedKeysFixture::qty(1)}});
    ASSERT_NO_FATAL_FAILURE(f.openCard(int(shown)));
    ASSERT_TRUE(activate(f.card));
    ASSERT_TRUE(f.card->zbt(0)->SetFocus());
    ASSERT_SOON(f.card->zbt(0)->editBox()->hasFocus());
    f.card->zbt(0)->SelectAll();
}

const char *const IntWritten = "SELECT group_concat(rifCod || ' ' || ifnull(intQta, '-'), '; ') "
                               "FROM (SELECT * FROM SezInt ORDER BY intID)";

// The vehicle cards and the WEEE ones, their modules real.
struct VfuRun : VfuModuleFixture
{
    void SetUp() override
    {
        VfuModuleFixture::SetUp();
        registerRaeeForms();
        RaeeCard::dimenticaCategorie();
    }
};

// An AUT card (`raee`: a TRA card) holding 160106 received and 160117 produced, no
// transporter; its TE module on 160106's new module, the cursor in the tax code.
void newTransporter(VfuRun &f, bool raee)
{
    f.raee = raee;
    fx::Declaration d;
    d.vfu.append({fx::AUT, {}, {fx::wasteRow(1, "160106", 10), fx::wasteRow(2, "160117", 0)}, {}});
    ASSERT_NO_FATAL_FAILURE(f.declaration(f.comeScritta(d)));
    if (raee) {
        auto *card = f.openFromMenu<RaeeCard>("smTRA");
        ASSERT_TRUE(card);
        card->ts()->setSelectedIndex(3);
        settle();
        VfuRun::click(card->zbb(card->kind().pulsanteMG - 1));
    } else {
        VfuCard *card = f.openCard(FormId::AUT);
        ASSERT_TRUE(card);
        f.openModule<TE_VEIC>(card, 5);
    }
    auto *te = f.form->findChild<TE_VEIC *>();
    ASSERT_TRUE(te);
    ASSERT_EQ(te->chiaveCorrente(), QStringLiteral("K0"));
    ASSERT_TRUE(activate(te));
    ASSERT_TRUE(te->zbt(0)->SetFocus());
    ASSERT_SOON(te->zbt(0)->editBox()->hasFocus());
}

const char *const TeVeicWritten = "SELECT group_concat(rifCod || ' ' || codFisc || ' ' || ifnull(ragSoc, '-') || ' ' || "
                                  "ifnull(qtaMod, '-'), '; ') FROM ModVfu WHERE tipoMod = 3";
const char *const TeRaeeWritten = "SELECT group_concat(rifCod || ' ' || codFisc || ' ' || ifnull(ragSoc, '-'), '; ') "
                                  "FROM ModRaee WHERE tipoMod = 3";

XTestTyping::Keys alt(char c)
{
    return XTestTyping::alt(QLatin1Char(c));
}

const Row Rows[] = {
    {"Sa1ThroughFiveBoxesClosing", on(sa1AtTheStreetsEnd), [] { return sa1ThroughFiveBoxes(closeSaving()); }, Sa1Written},
    {"Sa1ThroughFourBoxesThenTab", on(sa1AtTheStreetsEnd), [] { return sa1ThroughFiveBoxes(keys("\t")); }, Sa1Written},
    {"RifCodeNotFoundThenAnExistingOne", on(newRifCardBesideOne),
     [] { return keys("999999\r170405\r100") + closeSaving(); }, RifWritten},
    // No box: the full code moves on by itself, the Return moves on again, as a Tab.
    {"RifNewCodeThenReturnAsTab", on(newRifCardBesideOne), [] { return keys("160104\r100"); },
     RifWritten},
    {"IntCodeOfAnotherCardThenAQuantity", on(intCardOnAnother), [] { return keys("010101\r5") + closeSaving(); },
     IntWritten},
    {"Sa1CloseAnsweredNo", on(sa1AtTheStreetsEnd), [] { return keys(" X") + alt('s') + keys("cn"); }, Sa1Written},
    {"Sa1CloseAnsweredWithEscape", on(sa1AtTheStreetsEnd), [] { return keys(" X") + alt('s') + keys("c\x1b Y"); },
     Sa1Written},
    {"Sa1MenusRightAfterTheRefusedSavesWarning", on(sa1AtTheStreetsEnd),
     [] { return keys(" X") + closeSaving() + keys("\r") + alt('u') + keys("\x1b\x1b") + alt('s') + keys("r"); },
     Sa1Written},
    // The name left empty (its warning), "Salva modulo" refused for it, then the name typed
    // and the module saved.
    {"VehicleModuleRequiredNameRefusedSaveThenCorrected", on<VfuRun>([](VfuRun &f) { newTransporter(f, false); }),
     [] { return keys("01234567890\t\t\r\t\t\t\t\t \rROSSI\t2\t\t\t\t "); }, TeVeicWritten},
    {"WeeeModuleRequiredNameRefusedSaveThenCorrected", on<VfuRun>([](VfuRun &f) { newTransporter(f, true); }),
     [] { return keys("01234567890\t\t\r\t\t\t \rROSSI\t\t\t "); }, TeRaeeWritten},
};

INSTANTIATE_TEST_SUITE_P(Rows, Sweep, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace
