/*
 * Drives the form design window end to end under Google Test: each test opens a definition,
 * selects controls by clicks, by the control list or by setSelection, edits them through the
 * property pages, then saves and reads the file back. The read-back uses a separate run-time
 * FormHost, so the checks cover what the program itself would load. Messages and file dialogs are
 * scripted: a test queues the answer before the call that shows the message, and afterwards reads
 * what was shown. design::rewrite and design::rewriteAll check and rewrite files without a window,
 * and several tests require that they and the window report with the same wording. Helper
 * functions build generated definitions at and past the loader's limits, and count the lines that
 * differ between two files.
 */
#include "controls/form/FormDefinition.h"
#include "controls/form/FormHost.h"
#include "controls/form/PropertyPage.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebGrid/zebGridCol.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "controls/zebText/zebTextData.h"
#include "design/DefinitionFile.h"
#include "design/DesignWindow.h"
#include "design/FormCanvas.h"
#include "design/PropertyDialog.h"
#include "design/StandardPages.h"
#include "platform/ui/FileDialog.h"
#include "support/FileSizeLimit.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

// A stored font in a failure message.
void PrintTo(const FontSpec &f, std::ostream *os)
{
    *os << f.name.toStdString() << " " << f.size << (f.bold ? " bold" : "") << (f.italic ? " italic" : "")
        << (f.underline ? " underline" : "") << (f.strikethrough ? " strikethrough" : "");
}

namespace {

// Three text boxes, a frame label holding a fourth, and a grid.
const QByteArray kForm = R"(<form name="Prova"><property name="Width">9000</property><property name="Height">6000</property>
    <control kind="zebText" name="zbt" index="0"><property name="Left">120</property><property name="Top">120</property>
      <property name="Width">2000</property><property name="Height">330</property>
      <property name="ForeColor">0x00000080</property></control>
    <control kind="zebText" name="zbt" index="1"><property name="Left">120</property><property name="Top">600</property>
      <property name="Width">2000</property><property name="Height">330</property><property name="ControlType">2</property>
      <property name="ForeColor">0x00008000</property></control>
    <control kind="zebText" name="zbt" index="2"><property name="Left">120</property><property name="Top">1080</property>
      <property name="Width">2000</property><property name="Height">330</property><property name="ControlType">1</property></control>
    <control kind="zebLabel" name="zbl" index="0"><property name="Left">3000</property><property name="Top">120</property>
      <property name="Width">3000</property><property name="Height">1500</property><property name="Caption">Cornice</property>
      <control kind="zebText" name="zbt" index="3"><property name="Left">120</property><property name="Top">600</property>
        <property name="Width">2000</property><property name="Height">330</property></control>
    </control>
    <control kind="zebGrid" name="zbg" index="0"><property name="Left">120</property><property name="Top">2400</property>
      <property name="Width">6000</property><property name="Height">2400</property><property name="Cols">3</property>
      <property name="Col01Caption">Uno</property><property name="Col02Caption">Due</property></control>
</form>)";

// One design window with its own temporary directory and recorded messages, made fresh for each
// test or each case. Members are destroyed in reverse order, so the window goes first, while the
// directory and the recorder still exist.
struct Designer
{
    // Holds Prova.form and every file a test writes or saves. It is declared first, so it outlives
    // the window that has those files open.
    TempDir dir;
    // Tests queue answers here with script.expect before a call that shows a message, and read
    // script.shown() afterwards to check the text and the style.
    RecordedUi ui;
    DesignWindow window;
    // The destructor body runs before any member is destroyed, so this check happens while the
    // window still exists. A queued answer that no message used fails the test at this point.
    ~Designer() { ui.expectAllAnswered(); }

    // Writes the definition as Prova.form, overwriting any earlier one, and opens it. It returns
    // true only if the open succeeds and the window then becomes active.
    bool openForm(const QByteArray &xml = kForm)
    {
        dir.write("Prova.form", xml);
        // A refused file returns here, before show, so the window is never shown for it.
        if (!window.open(dir.file("Prova.form")))
            return false;
        window.show();
        window.activateWindow();
        // The click tests deliver their events through the top-level window handle, so the window
        // must be active before they run.
        return QTest::qWaitForWindowActive(&window);
    }
    // Goes through the canvas on every call, so after another file is opened it returns that
    // file's host.
    FormHost *host() const { return window.canvas()->host(); }
    // Finds zbt by index in the current host. It returns null when no such control exists, as it
    // does once a definition without text boxes has been opened.
    zebText *box(int i) const { return host()->control<zebText>("zbt", i); }
    // The font page of the pages opened on zbt(0) alone.
    StandardFont *fontOfFirstBox()
    {
        // Selecting zbt(0) alone gives the dialog exactly the pages of a text box.
        window.canvas()->setSelection({box(0)});
        PropertyDialog *dialog = window.showProperties();
        // The result is null when no dialog opens, or when the "Font" page is missing or is not a
        // StandardFont; the callers assert on it.
        return dialog ? qobject_cast<StandardFont *>(dialog->page("Font")) : nullptr;
    }
    // Controls are returned in the order they joined the selection, which the click test checks.
    QList<Control *> selection() const { return window.canvas()->selection(); }
};

// Clicks a text box where a user would, on its edit area, through its window as
// the system delivers a click.
void clickBox(zebText *box, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The viewport of the edit box is the innermost widget under a user's click. The point (5, 5)
    // lies just inside it.
    QWidget *area = box->editBox()->viewport();
    // The position is mapped into the top-level window and the click is sent to the window handle,
    // so Qt finds the target widget itself, as it does for a real click. Sending the click
    // straight to the viewport would skip whatever the canvas does to catch clicks first.
    QTest::mouseClick(area->window()->windowHandle(), Qt::LeftButton, mods, area->mapTo(area->window(), QPoint(5, 5)));
}

// Lists the page captions in the dialog's order, so a comparison checks both which pages exist and
// their order.
QStringList captionsOf(const PropertyDialog *d)
{
    QStringList out;
    for (PropertyPage *p : d->pages())
        out << p->Caption();
    return out;
}

// A definition as a run-time host writes it back.
QByteArray reloaded(const QString &path)
{
    // The parent widget and the host are separate from any designer, so what they write is what
    // the program would read. EXPECT_TRUE is used because Google Test's ASSERT macros need a
    // function that returns void.
    QWidget form;
    FormHost host(&form);
    EXPECT_TRUE(host.load(path)) << host.error().toStdString();
    // On a failed load the error is already reported, and the returned bytes are whatever the host
    // writes without a loaded definition.
    return host.saveXml();
}

// A definition of `count` labels side by side, and one of labels each inside the last.
QByteArray flatForm(int count)
{
    // Writes `count` sibling labels with no properties, indexed from 0. For example, flatForm(2)
    // holds zbl(0) and zbl(1).
    QByteArray xml = "<form name=\"Prova\">\n";
    for (int i = 0; i < count; ++i)
        xml += "<control kind=\"zebLabel\" name=\"zbl\" index=\"" + QByteArray::number(i) + "\"/>\n";
    return xml + "</form>\n";
}

// Writes all the opening tags first and then all the closing tags, so each label lies inside the
// one before it. For example, nestedForm(3) puts zbl(2) inside zbl(1), which lies inside zbl(0).
QByteArray nestedForm(int depth)
{
    QByteArray xml = "<form name=\"Prova\">\n";
    for (int i = 0; i < depth; ++i)
        xml += "<control kind=\"zebLabel\" name=\"zbl\" index=\"" + QByteArray::number(i) + "\">\n";
    for (int i = 0; i < depth; ++i)
        xml += "</control>\n";
    return xml + "</form>\n";
}

// A definition of `count` labels side by side, each with a caption of `length` letters.
QByteArray captionedForm(int count, int length)
{
    // The caption letter is 'a' + i % 26, so label 26 starts the alphabet again.
    // captionedForm(400, 200) carries 80,000 caption letters, which makes a file far larger than
    // the small form.
    QByteArray xml = "<form name=\"Prova\">\n";
    for (int i = 0; i < count; ++i)
        xml += "<control kind=\"zebLabel\" name=\"zbl\" index=\"" + QByteArray::number(i) + "\"><property name=\"Caption\">"
               + QByteArray(length, char('a' + i % 26)) + "</property></control>\n";
    return xml + "</form>\n";
}

// The action of the window's menus with `text` (without its "&").
QAction *action(QWidget *window, const QString &text)
{
    // findChildren searches every level below the window. Every '&' is stripped before comparing,
    // and the first match is returned, or null when there is none.
    for (QAction *a : window->findChildren<QAction *>())
        if (a->text().remove('&') == text)
            return a;
    return nullptr;
}

} // namespace

// Round trip of the shipped Connetti definition through the designer, compared through a run-time
// reload and byte by byte.
TEST(DesignTool, ConnettiSavedByTheToolLoadsAsBefore)
{
    Designer d;
    const QString original = testdb::sourcePath("src/app/shell/forms/Connetti.form");
    ASSERT_TRUE(d.window.open(original));
    // The designer's host loads the controls in design mode, not in the mode the program runs them
    // in.
    EXPECT_FALSE(d.host()->userMode());
    ASSERT_NE(d.host()->control<zebText>("zbt", 0), nullptr);
    // Opening alone must not count as an edit.
    EXPECT_FALSE(d.window.isModified());

    const QString copy = d.dir.file("Connetti.form");
    ASSERT_TRUE(d.window.saveAs(copy));
    // saveAs moves the window's path to the new file.
    EXPECT_EQ(d.window.path(), copy);
    const QByteArray before = reloaded(original);
    EXPECT_EQ(reloaded(copy), before);
    // The designer's bytes must equal what the run-time host writes for the shipped file, so both
    // sides write the same text.
    EXPECT_EQ(readFileBytes(copy), before);
    // The apostrophe text may be stored escaped or literally; either way it must survive.
    EXPECT_TRUE(before.contains("Indicare l&apos;esatto percorso") || before.contains("Indicare l'esatto percorso"));
}

// Every form definition kept in the source tree.
QStringList shippedDefinitions()
{
    // Only regular *.form files are gathered, searching every subdirectory of src and tests. The
    // list is sorted so that the failures come out in a stable order.
    QStringList out;
    for (const char *root : {"src", "tests"}) {
        QDirIterator it(testdb::sourcePath(QString::fromLatin1(root)), {QStringLiteral("*.form")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
    }
    out.sort();
    return out;
}

// Lines removed from `a` and added in `b` (through their longest common subsequence).
std::pair<int, int> lineChanges(const QByteArray &a, const QByteArray &b)
{
    // lcs[i][j] is the length of the longest common subsequence of the lines from x[i] and from
    // y[j] onwards. The table is filled from the end, and the extra row and column of zeros are
    // the base case. The result is (lines of a − L, lines of b − L). For example, "p\nq\nr"
    // against "p\nz\nr" gives L = 2 and {1, 1}. A trailing newline splits into an empty last line
    // on both sides; these match, so they are not counted.
    const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
    std::vector<std::vector<int>> lcs(x.size() + 1, std::vector<int>(y.size() + 1, 0));
    for (qsizetype i = x.size() - 1; i >= 0; --i)
        for (qsizetype j = y.size() - 1; j >= 0; --j)
            lcs[i][j] = x[i] == y[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    return {int(x.size()) - lcs[0][0], int(y.size()) - lcs[0][0]};
}

// Requires that every shipped definition is already in the form the tool writes, so opening and
// saving it changes no byte.
TEST(DesignTool, EveryShippedDefinitionIsSavedByteForByte)
{
    const QStringList files = shippedDefinitions();
    // If the search found nothing, for example through a wrong source path, the loop below would
    // pass without checking anything.
    ASSERT_TRUE(std::any_of(files.begin(), files.end(), [](const QString &f) { return f.endsWith("/Connetti.form"); }));
    for (const QString &file : files) {
        // A new Designer for each file, so every file gets a fresh window and a fresh temporary
        // directory.
        Designer d;
        ASSERT_TRUE(d.window.open(file)) << file.toStdString();
        // Shown, the controls lay themselves out as they run; no edit, no change.
        d.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.window)) << file.toStdString();
        EXPECT_FALSE(d.window.isModified()) << file.toStdString();
        // Nothing in it is out of range: the rewrite takes it and changes nothing.
        d.dir.write("riscritto.form", readFileBytes(file));
        QStringList problems;
        EXPECT_TRUE(design::rewrite(d.dir.file("riscritto.form"), &problems)) << file.toStdString() << ": "
                                                                              << problems.join('\n').toStdString();
        EXPECT_EQ(readFileBytes(d.dir.file("riscritto.form")), readFileBytes(file)) << file.toStdString();
        const QString copy = d.dir.file("copia.form");
        ASSERT_TRUE(d.window.saveAs(copy)) << file.toStdString();
        const QByteArray original = readFileBytes(file), saved = readFileBytes(copy);
        // On a difference, the loop below finds the first line where the two files differ, for the
        // failure message.
        if (saved == original)
            continue;
        const QList<QByteArray> a = original.split('\n'), b = saved.split('\n');
        qsizetype line = 0;
        // The scan stops at the first mismatch or at the end of the shorter file. QList::value
        // gives an empty line past the end, so a file that differs only by extra lines still
        // prints.
        while (line < a.size() && line < b.size() && a[line] == b[line])
            ++line;
        ADD_FAILURE() << file.toStdString() << " is not in canonical form; line " << line + 1 << " is\n  "
                      << a.value(line).toStdString() << "\nand the design tool writes\n  "
                      << b.value(line).toStdString() << "\n(quv-design --riscrivi rewrites it)";
    }
}

// Checks that the saver writes one property per line and leaves out values at their default. A
// single edit then shows up as exactly the lines a line diff counts.
TEST(DesignTool, OnePropertyEditIsAOneLineChange)
{
    struct Case {
        const char *what;
        std::function<void(FormHost *)> edit;
        std::pair<int, int> change; // lines removed, lines added
    };
    // Changing an existing value replaces one line. Setting a value that was left at its default
    // adds a line, and returning a value to its default removes its line.
    const Case cases[] = {
        {"caption", [](FormHost *h) { h->control<zebLabel>("zbl", 1)->setCaption("Archivi"); }, {1, 1}},
        {"font", [](FormHost *h) {
             auto *label = h->control<zebLabel>("zbl", 0);
             FontSpec f = label->Font();
             f.italic = true;
             label->setFont(f);
         }, {1, 1}},
        {"a default made explicit", [](FormHost *h) { h->control("zbb", 0)->setTabStop(false); }, {0, 1}},
        {"back to its default", [](FormHost *h) { h->control("zbt", 1)->setTabIndex(0); }, {1, 0}},
        {"left", [](FormHost *h) { h->control("zbb", 2)->setLeft(240); }, {1, 1}},
    };
    // Each case reopens the shipped file in a new Designer, so the edits never pile up.
    for (const Case &c : cases) {
        Designer d;
        const QString file = testdb::sourcePath("src/app/shell/forms/Connetti.form");
        ASSERT_TRUE(d.window.open(file));
        // The edit goes straight through the control's setter, not through a page, and the save
        // still writes it.
        c.edit(d.host());
        ASSERT_TRUE(d.window.saveAs(d.dir.file("copia.form")));
        const QByteArray saved = readFileBytes(d.dir.file("copia.form"));
        // The shipped bytes are the base. The test above keeps them canonical, so any difference
        // counted here comes from the edit.
        EXPECT_EQ(lineChanges(readFileBytes(file), saved), c.change) << c.what;
        // Saving again without an edit writes the same bytes.
        ASSERT_TRUE(d.window.saveAs(d.dir.file("ancora.form")));
        // Saving twice with no edit in between must not drift.
        EXPECT_EQ(readFileBytes(d.dir.file("ancora.form")), saved) << c.what;
    }
}

// Checks that clicks reach the designer's selection and never a control: no focus, no caret and no
// typed text.
TEST(DesignTool, ClicksSelectControlsAndReachNothingElse)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    FormCanvas *canvas = d.window.canvas();

    // A click selects and gives no control the focus (no caret in a text box).
    auto focusOnForm = [&] {
        // True only when a focus widget exists and lies inside the canvas's form.
        QWidget *f = QApplication::focusWidget();
        return f && canvas->form()->isAncestorOf(f);
    };
    clickBox(d.box(0));
    EXPECT_EQ(d.selection(), QList<Control *>{d.box(0)});
    EXPECT_FALSE(focusOnForm());
    // Both Ctrl and Shift add to the selection, in the order of the clicks.
    clickBox(d.box(2), Qt::ControlModifier);
    clickBox(d.box(1), Qt::ShiftModifier);
    EXPECT_EQ(d.selection(), (QList<Control *>{d.box(0), d.box(2), d.box(1)}));
    // Ctrl on a control that is already selected removes it, and the others keep their order.
    clickBox(d.box(0), Qt::ControlModifier);
    EXPECT_EQ(d.selection(), (QList<Control *>{d.box(2), d.box(1)}));
    EXPECT_FALSE(focusOnForm());

    // The innermost control: the box in the frame, then the frame itself.
    clickBox(d.box(3));
    EXPECT_EQ(d.selection(), QList<Control *>{d.box(3)});
    auto *frame = d.host()->control<zebLabel>("zbl", 0);
    // Clicks near the frame's top-right corner, away from the text box it holds.
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(frame->width() - 5, 5));
    EXPECT_EQ(d.selection(), QList<Control *>{frame});
    // The grid's own display grid belongs to the grid.
    auto *grid = d.host()->control<zebGrid>("zbg", 0);
    // childAt returns the deepest widget under the point, which is a child widget inside the grid.
    // A click on it must select the grid.
    QTest::mouseClick(canvas->form()->childAt(grid->mapTo(canvas->form(), QPoint(20, 20))), Qt::LeftButton);
    EXPECT_EQ(d.selection(), QList<Control *>{grid});

    // No control of kForm covers this corner of the form, and a click on bare form clears the
    // selection.
    QTest::mouseClick(canvas->form(), Qt::LeftButton, Qt::NoModifier, QPoint(canvas->form()->width() - 5, canvas->form()->height() - 5));
    EXPECT_TRUE(d.selection().isEmpty());

    // Keys never reach a control.
    d.box(0)->editBox()->setFocus();
    QTest::keyClicks(d.box(0)->editBox(), "abc");
    EXPECT_EQ(d.box(0)->Text(), "");
    EXPECT_FALSE(d.window.isModified());
}

// One set of pages edits several text boxes at once, and the saved file keeps the values.
TEST(DesignTool, PagesOfThreeTextBoxesApplyToAllAndTheFileKeepsThem)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    // The first selected is zbt(1), whose ControlType 2 is what the type combo shows.
    d.window.canvas()->setSelection({d.box(1), d.box(0), d.box(2)});
    PropertyDialog *dialog = d.window.showProperties();
    ASSERT_NE(dialog, nullptr);
    // Text boxes get four pages, in this order.
    EXPECT_EQ(captionsOf(dialog), (QStringList{"Dati", "Caratteri", "Font", "Colore"}));
    auto *data = qobject_cast<zebTextData *>(dialog->page("Dati"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->cmbType->currentText(), "Intero"); // from the first selected
    // Apply stays disabled until a page reports an edit.
    EXPECT_FALSE(dialog->applyButton()->isEnabled());

    data->cmbType->setCurrentIndex(3);
    data->zbt(3)->setText("3");
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    // Applying writes to every selected box, clears the page's edit flag, disables Apply again and
    // marks the window as modified.
    dialog->applyButton()->click();
    EXPECT_FALSE(data->Changed());
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(d.box(i)->ControlType(), 3) << i;
        EXPECT_EQ(d.box(i)->DecDigits(), 3) << i;
    }
    EXPECT_EQ(d.box(3)->ControlType(), 0); // not selected
    EXPECT_TRUE(d.window.isModified());

    // The dialog follows the selection.
    d.window.canvas()->setSelection({d.box(3)});
    EXPECT_EQ(data->cmbType->currentText(), "Testo");
    // Mixed kinds have no pages, so the dialog hides. EXPECT_SOON waits because the hiding can
    // happen after this call returns.
    d.window.canvas()->setSelection({d.box(3), d.host()->control("zbl", 0)});
    EXPECT_SOON(d.window.propertyDialog() == nullptr || !d.window.propertyDialog()->isVisible());
    EXPECT_EQ(d.window.showProperties(), nullptr); // mixed kinds have no pages

    // save writes back to Prova.form, and a separate run-time host reads it to confirm the values.
    ASSERT_TRUE(d.window.save());
    EXPECT_FALSE(d.window.isModified());
    QWidget form;
    FormHost run(&form);
    ASSERT_TRUE(run.load(d.dir.file("Prova.form")));
    for (int i : {0, 1, 2})
        EXPECT_EQ(run.control<zebText>("zbt", i)->DecDigits(), 3) << i;
    EXPECT_EQ(run.control<zebText>("zbt", 3)->ControlType(), 0);
}

TEST(DesignTool, GridPagesStartWithColumns)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    d.window.canvas()->setSelection({d.host()->control("zbg", 0)});
    PropertyDialog *dialog = d.window.showProperties();
    ASSERT_NE(dialog, nullptr);
    // A grid gets its columns page first, followed by the font and colour pages.
    EXPECT_EQ(captionsOf(dialog), (QStringList{"Colonne", "Font", "Colore"}));
    // Inserting a column from the page is an edit of the form.
    qobject_cast<QPushButton *>(dialog->page("Colonne")->findChild<QPushButton *>("zbb(2)"))->click();
    EXPECT_EQ(d.host()->control<zebGrid>("zbg", 0)->Cols(), 3);
    EXPECT_TRUE(d.window.isModified());
}

// Two boxes with different ForeColor values: applying a colour and an underline must leave every
// other property of each box as it was.
TEST(DesignTool, StandardPagesWriteOnlyWhatWasEdited)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    d.window.canvas()->setSelection({d.box(0), d.box(1)});
    PropertyDialog *dialog = d.window.showProperties();
    ASSERT_NE(dialog, nullptr);

    auto *color = qobject_cast<StandardColor *>(dialog->page("Colore"));
    ASSERT_NE(color, nullptr);
    // Choosing which property the colour page edits is not an edit in itself; only picking a
    // colour is.
    color->cmbProperty->setCurrentText("BackColor");
    EXPECT_FALSE(color->Changed());
    color->dialog->setCurrentColor(QColor(255, 0, 0));
    EXPECT_TRUE(color->Changed());

    auto *font = qobject_cast<StandardFont *>(dialog->page("Font"));
    ASSERT_NE(font, nullptr);
    QCheckBox *underline = nullptr;
    // Finds the checkbox by its text with the mnemonic '&' removed; if several matched, the last
    // one would win.
    for (QCheckBox *box : font->findChildren<QCheckBox *>())
        if (box->text().remove('&') == "Sottolineato")
            underline = box;
    ASSERT_NE(underline, nullptr);
    underline->click();
    EXPECT_TRUE(font->Changed());

    // One call applies the edits of both pages.
    dialog->applyChanges();
    for (int i : {0, 1}) {
        // QColor(255, 0, 0) is stored as 0x000000FF, with red in the low byte.
        EXPECT_EQ(d.box(i)->BackColor(), OleColor(0x000000FFu)) << i;
        EXPECT_TRUE(d.box(i)->Font().underline) << i;
        // The name and size are the defaults the boxes already had, so only the underline was
        // written into the font.
        EXPECT_EQ(d.box(i)->Font().name, "MS Sans Serif") << i;
        EXPECT_DOUBLE_EQ(d.box(i)->Font().size, 8.25) << i;
    }
    // Each box keeps its own ForeColor, because the page edited BackColor only.
    EXPECT_EQ(d.box(0)->ForeColor(), OleColor(0x00000080u));
    EXPECT_EQ(d.box(1)->ForeColor(), OleColor(0x00008000u));
}

// A failed saveAs or open shows one message each and leaves the form, its edits and its path as
// they were.
TEST(DesignTool, FailedOpenAndSaveSayWhyAndKeepTheForm)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    // An edit made from code still marks the window as modified.
    d.box(0)->setField("Nome");
    ASSERT_TRUE(d.window.isModified());

    // The directory "manca" does not exist, so the save fails. Each failure shows one message,
    // which the queued OK answers.
    d.ui.script.expect(ui::IdOk);
    EXPECT_FALSE(d.window.saveAs(d.dir.file("manca/Prova.form")));
    d.ui.script.expect(ui::IdOk);
    EXPECT_FALSE(d.window.open(d.dir.file("manca.form")));
    d.dir.write("rotto.form", "<form><control kind=\"nessuno\" name=\"x\"/></form>");
    d.ui.script.expect(ui::IdOk);
    EXPECT_FALSE(d.window.open(d.dir.file("rotto.form")));
    ASSERT_EQ(d.ui.script.shown().size(), 3);
    // The message for the broken file names the unknown kind.
    EXPECT_TRUE(d.ui.script.shown()[2].text.contains("nessuno"));

    EXPECT_EQ(d.box(0)->Field(), "Nome");
    EXPECT_TRUE(d.window.isModified());
    EXPECT_EQ(d.window.path(), d.dir.file("Prova.form"));

    // Closing asks; Cancel keeps the window, No drops the changes.
    d.ui.script.expect(ui::IdCancel);
    EXPECT_FALSE(d.window.close());
    d.ui.script.expect(ui::IdNo);
    EXPECT_TRUE(d.window.close());
    EXPECT_EQ(reloaded(d.dir.file("Prova.form")).contains("Nome"), false);
}

TEST(DesignTool, FailuresAreToldInItalian)
{
    struct Case {
        const char *what;
        std::optional<QByteArray> content; // none: no such file
        const char *said;
    };
    // Each case expects a phrase that both the window's message and the rewrite's problems must
    // contain.
    const Case cases[] = {
        {"missing", std::nullopt, "il file non esiste"},
        {"not XML", "manca", "riga 1: testo XML non valido"},
        {"not a form", "<modulo/>", "riga 1: non è una definizione di form"},
        {"cut short", "<form name=\"x\">\n<control kind=\"zebText\" name=\"a\">", "il file finisce prima"},
        {"unknown kind", "<form><control kind=\"nessuno\" name=\"x\"/></form>", "tipo di controllo sconosciuto \"nessuno\""},
        {"too many controls", flatForm(FormDefinition::kMaxControls + 1), "la definizione ha più di 1.000 controlli"},
        {"nested too deep", nestedForm(FormDefinition::kMaxDepth + 1), "controlli annidati per più di 20 livelli"},
    };
    // The window and the command-line rewrite must refuse each case with the same wording.
    for (const Case &c : cases) {
        Designer d;
        // The missing case writes nothing, so prova.form does not exist.
        if (c.content)
            d.dir.write("prova.form", *c.content);
        d.ui.script.expect(ui::IdOk);
        EXPECT_FALSE(d.window.open(d.dir.file("prova.form"))) << c.what;
        QStringList problems;
        EXPECT_FALSE(design::rewrite(d.dir.file("prova.form"), &problems)) << c.what;
        ASSERT_EQ(d.ui.script.shown().size(), 1) << c.what;
        // The same phrase is checked in the window's message and in the joined problems.
        for (const QString &text : {d.ui.script.shown()[0].text, problems.join('\n')})
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << c.what << ": " << text.toStdString();
    }

    // The program refuses them too; the largest allowed still loads.
    for (const auto &[xml, refused] : {std::pair{flatForm(FormDefinition::kMaxControls + 1), true},
                                       std::pair{nestedForm(FormDefinition::kMaxDepth + 1), true},
                                       std::pair{flatForm(FormDefinition::kMaxControls), false},
                                       std::pair{nestedForm(FormDefinition::kMaxDepth), false}}) {
        // The run-time loader applies the same limits. A definition one past a limit is refused
        // and loads no control at all, while one exactly at the limit loads.
        QWidget form;
        FormHost run(&form);
        EXPECT_EQ(run.loadXml(xml), !refused) << run.error().toStdString();
        EXPECT_EQ(run.controls().isEmpty(), refused);
    }

    // A folder where the file should go.
    Designer d;
    ASSERT_TRUE(d.openForm());
    // A directory named cartella.form stands where the file should be written, so creating the
    // file fails.
    QDir(d.dir.path()).mkdir("cartella.form");
    d.ui.script.expect(ui::IdOk);
    EXPECT_FALSE(d.window.saveAs(d.dir.file("cartella.form")));
    ASSERT_EQ(d.ui.script.shown().size(), 1);
    EXPECT_TRUE(d.ui.script.shown()[0].text.startsWith("Impossibile creare il file")) << d.ui.script.shown()[0].text.toStdString();
}

// Settings the controls cannot hold make the rewrite fail without touching the file. The window
// still opens the file and warns, and the save then drops the setting or keeps it as written.
TEST(DesignTool, SettingsTheControlsCannotKeepAreNamedAndTheFileKept)
{
    struct Case {
        const char *what;
        const char *formProperty;    // on the form element, line 2
        const char *controlProperty; // in zbt(0) or the frame zbl(0), line 3
        const char *said;
        bool lost; // dropped by a save, rather than kept out of range
    };
    // Two fonts with sizes outside the range 1 to 100 that the messages below name: 250 for a
    // control, 0 for the form.
    const char *const font250 = "<property name=\"Font\"><font name=\"Verdana\" size=\"250\" bold=\"False\" "
                                "italic=\"False\" underline=\"False\" strikethrough=\"False\"/></property>";
    const char *const font0 = "<property name=\"Font\"><font name=\"Verdana\" size=\"0\" bold=\"False\" "
                              "italic=\"False\" underline=\"False\" strikethrough=\"False\"/></property>";
    // lost is true for unknown names and unreadable values, which a save drops. It is false for
    // readable values out of range, which a save keeps as written.
    const Case cases[] = {
        {"unknown", "", "<property name=\"Colore\">3</property>", "riga 3, zbt(0): proprietà \"Colore\" sconosciuta", true},
        {"unreadable", "", "<property name=\"Width\">abc</property>", "riga 3, zbt(0): valore \"abc\" della proprietà \"Width\" non valido", true},
        {"unreadable colour", "", "<property name=\"ForeColor\">rosso</property>", "riga 3, zbt(0): valore \"rosso\" della proprietà \"ForeColor\"", true},
        {"alignment", "", "<property name=\"Alignment\">77</property>",
         "riga 3, zbt(0): valore \"77\" della proprietà \"Alignment\" fuori dall'intervallo (da 0 a 2)", false},
        {"appearance", "", "<property name=\"Appearance\">99</property>",
         "riga 3, zbt(0): valore \"99\" della proprietà \"Appearance\" fuori dall'intervallo (da 0 a 11)", false},
        {"negative height", "", "<property name=\"Height\">-300</property>",
         "riga 3, zbt(0): valore \"-300\" della proprietà \"Height\" fuori dall'intervallo (da 0 in su)", false},
        {"font size", "", font250, "riga 3, zbt(0): valore \"250\" della proprietà \"Font\" fuori dall'intervallo (da 1 a 100)", false},
        {"a picture on disk", "", "<property name=\"Picture\">DIR/salva.png</property>",
         "riga 3, zbb(0): valore \"DIR/salva.png\" della proprietà \"Picture\" non valido", true},
        {"unknown on the form", "<property name=\"Colore\">3</property>", "", "riga 2, form: proprietà \"Colore\" sconosciuta", true},
        {"unreadable on the form", "<property name=\"Width\">abc</property>", "",
         "riga 2, form: valore \"abc\" della proprietà \"Width\" non valido", true},
        {"negative width of the form", "<property name=\"Width\">-9000</property>", "",
         "riga 2, form: valore \"-9000\" della proprietà \"Width\" fuori dall'intervallo (da 0 in su)", false},
        {"font size of the form", font0, "", "riga 2, form: valore \"0\" della proprietà \"Font\" fuori dall'intervallo (da 1 a 100)", false},
    };
    for (const Case &c : cases) {
        Designer d;
        // A picture file that exists, named by its path on disk.
        const bool button = std::string(c.what) == "a picture on disk";
        // Drops the last character of the temporary path, so that appending "/salva.png" gives one
        // separator.
        const QString dir = d.dir.path().chopped(1);
        // The picture really exists on disk, so the refusal comes from its being named by a disk
        // path, not from a missing file.
        QPixmap png(16, 16);
        png.fill(Qt::red);
        ASSERT_TRUE(png.save(dir + "/salva.png"));
        const QString said = QString::fromUtf8(c.said).replace("DIR", dir);
        QByteArray xml = QByteArray("<form name=\"Prova\">\n") + (*c.formProperty ? c.formProperty + QByteArray("\n") : QByteArray())
            + (button ? "<control kind=\"zebButton\" name=\"zbb\" index=\"0\">\n"
                      : "<control kind=\"zebText\" name=\"zbt\" index=\"0\">\n")
            + c.controlProperty + "\n<property name=\"Top\">120</property>\n</control>\n</form>\n";
        // The DIR placeholder becomes the real directory, in the XML here as in the expected
        // message above.
        xml.replace("DIR", dir.toUtf8());
        d.dir.write("prova.form", xml);
        QStringList problems;
        EXPECT_FALSE(design::rewrite(d.dir.file("prova.form"), &problems)) << c.what;
        EXPECT_TRUE(problems.join('\n').contains(said)) << problems.join('\n').toStdString();
        // A refused rewrite leaves every byte of the file.
        EXPECT_EQ(readFileBytes(d.dir.file("prova.form")), xml) << c.what;

        // The window opens it and warns of what a save does with the setting.
        d.ui.script.expect(ui::IdOk);
        // The window still opens such a file, with exactly one warning to answer.
        EXPECT_TRUE(d.window.open(d.dir.file("prova.form"))) << c.what;
        if (d.ui.script.shown().size() != 1) {
            ADD_FAILURE() << c.what << ": no warning";
            // Clearing drops the unused queued answer, so the destructor's check does not report
            // the same case a second time.
            d.ui.script.clear();
            continue;
        }
        const QString warning = d.ui.script.shown()[0].text;
        EXPECT_TRUE(warning.contains(said)) << c.what << ": " << warning.toStdString();
        // The warning says exactly one of the two: that the settings will be lost, or that they
        // stay as they are.
        EXPECT_EQ(warning.contains("andranno persi"), c.lost) << c.what;
        EXPECT_EQ(warning.contains("restano come sono"), !c.lost) << c.what;
        ASSERT_TRUE(d.window.saveAs(d.dir.file("salvato.form"))) << c.what;
        // Takes the name between "proprietà \"" and the next quote. For example, `… proprietà
        // "Width" non valido` yields Width.
        const QString setting = said.section(QStringLiteral("proprietà \""), 1).section('"', 0, 0);
        // The saved file names the property only when the save keeps it.
        EXPECT_EQ(readFileBytes(d.dir.file("salvato.form")).contains("name=\"" + setting.toUtf8() + "\""), !c.lost)
            << c.what;
    }

    // A frame of negative width hides the controls in it: named too.
    Designer d;
    d.dir.write("cornice.form", "<form name=\"Prova\">\n<control kind=\"zebLabel\" name=\"zbl\" index=\"0\">\n"
                                "<property name=\"Width\">-3000</property>\n"
                                "<control kind=\"zebText\" name=\"zbt\" index=\"0\"/>\n</control>\n</form>\n");
    QStringList said;
    EXPECT_FALSE(design::rewrite(d.dir.file("cornice.form"), &said));
    EXPECT_TRUE(said.join('\n').contains("riga 3, zbl(0): valore \"-3000\" della proprietà \"Width\"")) << said.join('\n').toStdString();

    // The program's own load keeps taking such a file.
    QWidget form;
    FormHost run(&form);
    // The run-time load accepts an unknown property and an unreadable value, and returns true.
    EXPECT_TRUE(run.loadXml("<form><control kind=\"zebText\" name=\"a\"><property name=\"Colore\">3</property>"
                            "<property name=\"Width\">abc</property></control></form>"));

    // A clean file is rewritten in canonical form.
    TempDir dir;
    // A one-line file is rewritten with an XML declaration, two spaces of indent per level and a
    // final newline, and the rewrite returns true.
    dir.write("pulito.form", "<form name=\"P\"><control kind=\"zebText\" name=\"a\"><property name=\"Top\">120</property></control></form>");
    QStringList problems;
    EXPECT_TRUE(design::rewrite(dir.file("pulito.form"), &problems)) << problems.join('\n').toStdString();
    EXPECT_EQ(readFileBytes(dir.file("pulito.form")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<form name=\"P\">\n  <control kind=\"zebText\" name=\"a\">\n"
              "    <property name=\"Top\">120</property>\n  </control>\n</form>\n");
}

// A value beyond the bounds of its read is named with the bound read in its place,
// and a save stores that bound.
TEST(DesignTool, SettingsBeyondTheirBoundsAreNamedAndSavedAsTheBound)
{
    Designer d;
    const QByteArray xml = "<form name=\"Prova\">\n<property name=\"Width\">0x7FFFFFFF</property>\n"
                           "<control kind=\"zebLabel\" name=\"zbl\" index=\"0\">\n"
                           "<property name=\"MarginX\">0x80000000</property>\n</control>\n"
                           "<control kind=\"zebGrid\" name=\"zbg\">\n<property name=\"Cols\">0x7FFFFFFF</property>\n"
                           "</control>\n</form>\n";
    d.dir.write("prova.form", xml);
    // The second value is read as the lower bound, −1000, and the other two as their upper bounds.
    const QStringList said = {
        "riga 2, form: valore \"0x7FFFFFFF\" della proprietà \"Width\" oltre i limiti (da -100000 a 100000): letto come 100000",
        "riga 4, zbl(0): valore \"0x80000000\" della proprietà \"MarginX\" oltre i limiti (da -1000 a 1000): letto come -1000",
        "riga 7, zbg: valore \"0x7FFFFFFF\" della proprietà \"Cols\" oltre i limiti (da 1 a 200): letto come 200",
    };
    QStringList problems;
    // The rewrite names all three and refuses, leaving the file untouched.
    EXPECT_FALSE(design::rewrite(d.dir.file("prova.form"), &problems));
    for (const QString &line : said)
        EXPECT_TRUE(problems.contains(line)) << problems.join('\n').toStdString();
    EXPECT_EQ(readFileBytes(d.dir.file("prova.form")), xml);

    // The window opens the file with one warning that lists all three and says they are read and
    // saved as the nearest bound. It uses neither the "lost" nor the "kept" wording.
    d.ui.script.expect(ui::IdOk);
    ASSERT_TRUE(d.window.open(d.dir.file("prova.form")));
    ASSERT_EQ(d.ui.script.shown().size(), 1);
    const QString warning = d.ui.script.shown()[0].text;
    for (const QString &line : said)
        EXPECT_TRUE(warning.contains(line)) << warning.toStdString();
    EXPECT_TRUE(warning.contains("letti e salvati come il limite più vicino")) << warning.toStdString();
    EXPECT_FALSE(warning.contains("andranno persi")) << warning.toStdString();
    EXPECT_FALSE(warning.contains("restano come sono")) << warning.toStdString();

    // The save writes the bounds, not the values from the file.
    ASSERT_TRUE(d.window.saveAs(d.dir.file("salvato.form")));
    const QByteArray saved = readFileBytes(d.dir.file("salvato.form"));
    EXPECT_TRUE(saved.contains("<property name=\"Width\">100000</property>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<property name=\"MarginX\">-1000</property>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<property name=\"Cols\">200</property>")) << saved.toStdString();
}

// A grid column's length goes up to four digits: within them it is saved as it is.
TEST(DesignTool, AColumnLengthIsSavedUpToFourDigits)
{
    Designer d;
    // Columns 1 and 2 lie inside 0 to 9999, while columns 3 and 4 lie one past each end.
    const QByteArray xml = "<form name=\"Prova\">\n<control kind=\"zebGrid\" name=\"zbg\">\n"
                           "<property name=\"Cols\">5</property>\n"
                           "<property name=\"Col01Len\">255</property>\n<property name=\"Col02Len\">9999</property>\n"
                           "<property name=\"Col03Len\">10000</property>\n<property name=\"Col04Len\">-1</property>\n"
                           "</control>\n</form>\n";
    d.dir.write("prova.form", xml);
    QStringList problems;
    EXPECT_FALSE(design::rewrite(d.dir.file("prova.form"), &problems));
    // Exactly two values are out of bounds: 10000 is read as 9999 and −1 as 0.
    EXPECT_EQ(problems.filter("oltre i limiti").size(), 2) << problems.join('\n').toStdString();
    EXPECT_EQ(problems.filter("\"Col03Len\" oltre i limiti (da 0 a 9999): letto come 9999").size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_EQ(problems.filter("\"Col04Len\" oltre i limiti (da 0 a 9999): letto come 0").size(), 1)
        << problems.join('\n').toStdString();

    // Opening warns once about the two columns.
    d.ui.script.expect(ui::IdOk);
    ASSERT_TRUE(d.window.open(d.dir.file("prova.form")));
    ASSERT_TRUE(d.window.saveAs(d.dir.file("salvato.form")));
    const QByteArray saved = readFileBytes(d.dir.file("salvato.form"));
    for (const char *property : {"<property name=\"Col01Len\">255</property>", "<property name=\"Col02Len\">9999</property>",
                                 "<property name=\"Col03Len\">9999</property>"})
        EXPECT_TRUE(saved.contains(property)) << property << "\n" << saved.toStdString();
    EXPECT_FALSE(saved.contains("Col04Len")) << saved.toStdString(); // 0, the default
}

TEST(DesignTool, ControlListReachesGridsUnderLaterPanels)
{
    Designer d;
    // The shipped file's bytes become Prova.form, so the save at the end writes the temporary
    // copy, not the source tree.
    ASSERT_TRUE(d.openForm(readFileBytes(testdb::sourcePath("src/rif/forms/MG_SP.form"))));
    FormCanvas *canvas = d.window.canvas();
    QComboBox *list = d.window.controlList();
    // QComboBox emits activated only on a user's choice, not on setCurrentIndex, so the lambda
    // emits it itself to act as the user.
    auto choose = [&](const QString &text) {
        const int item = list->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        list->setCurrentIndex(item);
        emit list->activated(item);
    };

    // The first grid lies under later panels: a click there selects a panel.
    auto *first = d.host()->control<zebGrid>("zbg", 0);
    // The widget hit at the first grid's centre belongs to another control, so clicking there
    // cannot reach that grid.
    QWidget *hit = canvas->form()->childAt(first->mapTo(canvas->form(), first->rect().center()));
    EXPECT_NE(canvas->controlOf(hit), first);

    for (int i : {0, 1, 2}) {
        auto *grid = d.host()->control<zebGrid>("zbg", i);
        // Entries read as "name(index) - kind".
        choose(QString("zbg(%1) - zebGrid").arg(i));
        ASSERT_EQ(d.selection(), QList<Control *>{grid}) << i;
        PropertyDialog *dialog = d.window.showProperties();
        ASSERT_NE(dialog, nullptr) << i;
        auto *columns = qobject_cast<zebGridCol *>(dialog->page("Colonne"));
        ASSERT_NE(columns, nullptr) << i;
        // The page's column count follows the grid, and its zbt(0) shows the caption of the column
        // the page is on.
        EXPECT_EQ(columns->columnCount(), grid->Cols()) << i;
        EXPECT_EQ(columns->zbt(0)->text(), grid->ColumnHeader(columns->currentColumn())->Caption) << i;

        // The column edited is marked on the grid, and the mark follows the page.
        while (columns->zbb(0)->isEnabled())
            columns->zbb(0)->click();
        const QRect mark = canvas->mark();
        EXPECT_FALSE(mark.isEmpty()) << i;
        EXPECT_TRUE(grid->rect().contains(mark)) << i;
        columns->zbb(1)->click();
        // The canvas mark is the rectangle the page reports for its current column.
        EXPECT_EQ(canvas->mark(), columns->designMark()) << i;
        EXPECT_GT(canvas->mark().left(), mark.left()) << i;
    }
    // The list follows a selection made on the form; a selection change drops the mark.
    canvas->setSelection({d.host()->control("zbb", 0)});
    EXPECT_EQ(list->currentText(), "zbb(0) - zebButton");
    EXPECT_TRUE(canvas->mark().isEmpty());

    // A caption changed on the first grid is saved.
    choose("zbg(0) - zebGrid");
    auto *columns = qobject_cast<zebGridCol *>(d.window.showProperties()->page("Colonne"));
    ASSERT_NE(columns, nullptr);
    // The caption is typed into the page and applied, then saved; a run-time host reads the same
    // column back.
    columns->zbt(0)->setText("Rifiuto prodotto");
    d.window.propertyDialog()->applyChanges();
    ASSERT_TRUE(d.window.save());
    QWidget form;
    FormHost run(&form);
    ASSERT_TRUE(run.load(d.dir.file("Prova.form")));
    EXPECT_EQ(run.control<zebGrid>("zbg", 0)->ColumnHeader(columns->currentColumn())->Caption, "Rifiuto prodotto");
    d.window.propertyDialog()->close();
    // Closing the pages clears the mark. EXPECT_SOON waits because the close can be handled after
    // this call.
    EXPECT_SOON(d.window.canvas()->mark().isEmpty());
}

// Checks that the font page shows the stored font, and that typing only a new size writes only the
// size.
TEST(DesignTool, FontPageShowsTheStoredFontAndWritesOnlyTheSizeChanged)
{
    struct Case {
        FontSpec stored;
        int style; // as listed: Normale, Corsivo, Grassetto, Grassetto corsivo
        const char *size;
    };
    // The size text uses a comma and no decimals for whole numbers. The style index follows bold
    // and italic: bold alone gives 2, italic alone 1, both 3 and neither 0. A face that may not be
    // installed must still show its stored name.
    const Case cases[] = {
        {{"Verdana", 9.75, true, false, false, false}, 2, "9,75"},
        {{"Verdana", 8.25, false, true, false, true}, 1, "8,25"},
        {{"Tahoma", 8.25, true, true, true, false}, 3, "8,25"},
        {{"DejaVu Sans", 10, false, false, false, false}, 0, "10"},
        {{"Carattere Assente", 12, true, false, false, false}, 2, "12"},
    };
    for (const Case &c : cases) {
        const std::string what = c.stored.name.toStdString() + " " + c.size;
        // boolText gives the text a definition stores for a boolean, for building the font
        // element.
        const QString b = PropertyBag::boolText(c.stored.bold), i = PropertyBag::boolText(c.stored.italic),
                      u = PropertyBag::boolText(c.stored.underline), st = PropertyBag::boolText(c.stored.strikethrough);
        const QString xml = QString("<form name=\"Prova\"><control kind=\"zebText\" name=\"zbt\" index=\"0\">"
                                    "<property name=\"Width\">2000</property><property name=\"Height\">330</property>"
                                    "<property name=\"Font\"><font name=\"%1\" size=\"%2\" bold=\"%3\" italic=\"%4\" "
                                    "underline=\"%5\" strikethrough=\"%6\"/></property></control></form>")
                                .arg(c.stored.name).arg(c.stored.size).arg(b, i, u, st);
        Designer d;
        ASSERT_TRUE(d.openForm(xml.toUtf8())) << what;
        d.window.canvas()->setSelection({d.box(0)});
        PropertyDialog *dialog = d.window.showProperties();
        ASSERT_NE(dialog, nullptr);
        auto *font = qobject_cast<StandardFont *>(dialog->page("Font"));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->cmbFace->currentText(), c.stored.name) << what;
        EXPECT_EQ(font->cmbSize->currentText(), c.size) << what;
        EXPECT_EQ(font->cmbStyle->currentIndex(), c.style) << what;
        EXPECT_EQ(font->chkUnderline->isChecked(), c.stored.underline) << what;
        EXPECT_EQ(font->chkStrikethrough->isChecked(), c.stored.strikethrough) << what;
        // Loading the stored font into the page is not an edit.
        EXPECT_FALSE(font->Changed()) << what;

        // Only the size changes; every other attribute must come back as stored, even for the face
        // that may not be installed.
        font->cmbSize->setEditText("20");
        dialog->applyChanges();
        FontSpec expected = c.stored;
        expected.size = 20;
        EXPECT_EQ(d.box(0)->Font(), expected) << what;
        // The box grows to the height its new font needs, and the file says so.
        EXPECT_GT(d.box(0)->Height(), 330) << what;
        ASSERT_TRUE(d.window.save());

        QWidget form;
        FormHost run(&form);
        ASSERT_TRUE(run.load(d.dir.file("Prova.form"))) << what;
        EXPECT_EQ(run.control<zebText>("zbt", 0)->Font(), expected) << what;
        // The run-time host reads the grown height, so the designer wrote the new height into the
        // file.
        EXPECT_EQ(run.control<zebText>("zbt", 0)->Height(), d.box(0)->Height()) << what;
    }
}

// Checks that the picture page offers only the program's resource pictures, and that a choice for
// one button property is applied to both buttons and saved.
TEST(DesignTool, ButtonPagesChooseAmongTheProgramsPictures)
{
    Designer d;
    ASSERT_TRUE(d.openForm(R"(<form name="Prova"><property name="Width">6000</property><property name="Height">3000</property>
    <control kind="zebButton" name="zbb" index="0"><property name="Left">120</property><property name="Top">120</property>
      <property name="Width">1800</property><property name="Height">400</property><property name="Caption">Salva</property>
      <property name="Picture">:/pictures/chiudi.png</property></control>
    <control kind="zebButton" name="zbb" index="1"><property name="Left">120</property><property name="Top">720</property>
      <property name="Width">1800</property><property name="Height">400</property></control>
    <control kind="zebLabel" name="zbl" index="0"><property name="Left">3000</property><property name="Top">120</property>
      <property name="Width">2000</property><property name="Height">400</property></control>
</form>)"));
    auto *first = d.host()->control<zebButton>("zbb", 0);
    auto *second = d.host()->control<zebButton>("zbb", 1);
    ASSERT_FALSE(first->picture().isNull()); // named by its resource path
    d.window.canvas()->setSelection({first, second});
    PropertyDialog *dialog = d.window.showProperties();
    ASSERT_NE(dialog, nullptr);
    // Buttons have no data page; the picture page comes last.
    EXPECT_EQ(captionsOf(dialog), (QStringList{"Font", "Colore", "Immagine"}));

    auto *picture = qobject_cast<StandardPicture *>(dialog->page("Immagine"));
    ASSERT_NE(picture, nullptr);
    QStringList properties;
    for (int i = 0; i < picture->cmbProperty->count(); ++i)
        properties << picture->cmbProperty->itemText(i);
    // The picture page can edit any of these four properties.
    EXPECT_EQ(properties, (QStringList{"Picture", "PictureDown", "PictureOver", "MouseIcon"}));
    // The first selected button's picture is shown chosen; only the program's pictures are offered.
    EXPECT_EQ(picture->lstPictures->currentItem()->text(), "Chiudi");
    // Row 0, "(nessuna)", means no picture. Every other row holds a resource path under
    // ":/pictures/" in its UserRole data.
    EXPECT_EQ(picture->lstPictures->item(0)->text(), "(nessuna)");
    for (int i = 1; i < picture->lstPictures->count(); ++i)
        EXPECT_TRUE(picture->lstPictures->item(i)->data(Qt::UserRole).toString().startsWith(":/pictures/")) << i;

    // Picture: none; PictureDown: "Salva"; and a caption colour of the down look.
    picture->lstPictures->setCurrentRow(0);
    picture->cmbProperty->setCurrentText("PictureDown");
    EXPECT_EQ(picture->lstPictures->currentRow(), 0);
    const QList<QListWidgetItem *> save = picture->lstPictures->findItems("Salva", Qt::MatchExactly);
    ASSERT_EQ(save.size(), 1);
    picture->lstPictures->setCurrentItem(save.first());
    auto *color = qobject_cast<StandardColor *>(dialog->page("Colore"));
    ASSERT_NE(color, nullptr);
    // QColor(0, 0, 255) is stored as 0x00FF0000, with blue in the third byte.
    color->cmbProperty->setCurrentText("ForeDown");
    color->dialog->setCurrentColor(QColor(0, 0, 255));
    // applyChanges returns true once every page has been applied.
    ASSERT_TRUE(dialog->applyChanges());
    for (zebButton *b : {first, second}) {
        EXPECT_TRUE(b->picture().isNull()) << b->objectName().toStdString();
        // The button stores the resource path of the "Salva" row.
        EXPECT_EQ(b->PictureDown().path, ":/pictures/salva.png") << b->objectName().toStdString();
        EXPECT_FALSE(b->PictureDown().isNull()) << b->objectName().toStdString();
        EXPECT_EQ(b->ForeDown(), OleColor(0x00FF0000u)) << b->objectName().toStdString();
    }

    // The program reads the saved file back with the same pictures.
    ASSERT_TRUE(d.window.save());
    // The resource path is written as the property's text.
    EXPECT_TRUE(readFileBytes(d.dir.file("Prova.form")).contains("<property name=\"PictureDown\">:/pictures/salva.png</property>"));
    QWidget form;
    FormHost run(&form);
    ASSERT_TRUE(run.load(d.dir.file("Prova.form")));
    for (int i : {0, 1}) {
        auto *b = run.control<zebButton>("zbb", i);
        EXPECT_TRUE(b->picture().isNull()) << i;
        EXPECT_FALSE(b->PictureDown().isNull()) << i;
        EXPECT_EQ(b->ForeDown(), OleColor(0x00FF0000u)) << i;
    }
}

// Checks that the properties action is disabled where no pages exist, and that the status line and
// the action's tip say why.
TEST(DesignTool, AControlWithoutPagesSaysWhyInTheStatusLine)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    QAction *pages = action(&d.window, "Pagine delle proprietà...");
    ASSERT_NE(pages, nullptr);
    auto *frame = d.host()->control("zbl", 0);

    d.window.canvas()->setSelection({d.box(0)});
    EXPECT_TRUE(pages->isEnabled());
    // A control with pages shows just "name(index) (kind)".
    EXPECT_EQ(d.window.statusText(), "zbt(0) (zebText)");

    d.window.canvas()->setSelection({frame});
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_EQ(d.window.statusText(), "zbl(0) (zebLabel): i controlli zebLabel non hanno pagine delle proprietà");
    // The action's status tip carries the same reason as the status line.
    EXPECT_EQ(pages->statusTip(), d.window.statusText());

    d.window.canvas()->setSelection({d.box(0), frame});
    EXPECT_FALSE(pages->isEnabled());
    // With mixed kinds the reason comes after the names.
    EXPECT_TRUE(d.window.statusText().endsWith("le pagine delle proprietà si aprono per controlli di un solo tipo"))
        << d.window.statusText().toStdString();
}

TEST(DesignTool, FontPageRefusesSizesOutOfRangeAndKeepsItsSampleInside)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    d.window.canvas()->setSelection({d.box(0)});
    PropertyDialog *dialog = d.window.showProperties();
    ASSERT_NE(dialog, nullptr);
    auto *font = qobject_cast<StandardFont *>(dialog->page("Font"));
    ASSERT_NE(font, nullptr);
    // The dialog must be shown and on the font page before the baseline sizes are taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->findChild<QTabWidget *>()->setCurrentWidget(font);
    for (int level = 0; level < 10; ++level)
        QCoreApplication::sendPostedEvents();
    // The baseline after the layouts settle: the sample at size 100 must change neither value.
    const QSize smallest = dialog->minimumSizeHint(), shown = dialog->size();

    // The largest size is taken, and its sample does not stretch the dialog.
    font->cmbSize->setEditText("100");
    // isVisibleTo(font) checks the error label against the page, whatever the dialog's own
    // visibility.
    EXPECT_FALSE(font->lblSizeError->isVisibleTo(font));
    // Nested layouts catch up one level for each pass over the posted events.
    for (int level = 0; level < 10; ++level)
        QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->minimumSizeHint(), smallest);
    EXPECT_EQ(dialog->size(), shown);

    // Each refused size shows the error label and makes applyChanges return false, with one
    // message. The box keeps its 8.25.
    for (const char *size : {"0", "101", "250", "-3", "abc"}) {
        font->cmbSize->setEditText(size);
        EXPECT_TRUE(font->lblSizeError->isVisibleTo(font)) << size;
        d.ui.script.expect(ui::IdOk);
        EXPECT_FALSE(dialog->applyChanges()) << size;
        ASSERT_EQ(d.ui.script.shown().size(), 1) << size;
        EXPECT_EQ(d.ui.script.shown()[0].text, "La dimensione del carattere deve essere un numero da 1 a 100.");
        // Clearing the shown list makes the next size's count start from zero.
        d.ui.script.clear();
        EXPECT_DOUBLE_EQ(d.box(0)->Font().size, 8.25) << size;
    }
    // Exactly 100 is the largest size accepted.
    font->cmbSize->setEditText("100");
    ASSERT_TRUE(dialog->applyChanges());
    EXPECT_DOUBLE_EQ(d.box(0)->Font().size, 100);
}

// A size out of range is refused alike loaded from the file or typed: the red line
// shows and applying says why; typed, it is an edit like any other.
TEST(DesignTool, FontSizesOutOfRangeAreRefusedLoadedOrTyped)
{
    const QString refused = QStringLiteral("La dimensione del carattere deve essere un numero da 1 a 100.");
    struct Case
    {
        const char *stored; // the size in the file
        const char *typed;  // keys typed over the size shown, none for the size as loaded
    };
    // The typed cases load 8.25 and type over it. The others load a size out of range, 0 or 250.
    const Case cases[] = {{"8.25", "0"}, {"8.25", "101"}, {"8.25", "abc"}, {"0", nullptr}, {"250", nullptr}};
    for (const Case &c : cases) {
        const std::string what = std::string(c.stored) + " " + (c.typed ? c.typed : "as loaded");
        Designer d;
        // A size out of range in the file makes the open warn once.
        if (!c.typed)
            d.ui.script.expect(ui::IdOk); // the opening names the setting out of range
        ASSERT_TRUE(d.openForm(QByteArray("<form name=\"Prova\"><control kind=\"zebText\" name=\"zbt\" index=\"0\">"
                                          "<property name=\"Width\">2000</property><property name=\"Height\">330</property>"
                                          "<property name=\"Font\"><font name=\"Verdana\" size=\"")
                               + c.stored + "\" bold=\"False\" italic=\"False\" underline=\"False\" "
                                            "strikethrough=\"False\"/></property></control></form>"))
            << what;
        // Drops the opening's message, so the checks below count only the apply's.
        d.ui.script.clear();
        // The size the box must keep after a refused apply.
        const double stored = QByteArray(c.stored).toDouble();
        StandardFont *font = d.fontOfFirstBox();
        ASSERT_NE(font, nullptr);
        PropertyDialog *dialog = d.window.propertyDialog();
        if (c.typed) {
            EXPECT_FALSE(font->lblSizeError->isVisibleTo(font)) << what;
            // Selecting all first makes the typed keys replace the shown size, as a user's keys
            // would.
            font->cmbSize->lineEdit()->selectAll();
            QTest::keyClicks(font->cmbSize->lineEdit(), c.typed);
        } else {
            // A bad size loaded from the file is not an edit by itself. Clicking the underline
            // makes one, which enables Apply and shows the red line.
            EXPECT_FALSE(dialog->applyButton()->isEnabled()) << what; // nothing edited yet
            font->chkUnderline->click();
        }
        EXPECT_TRUE(font->lblSizeError->isVisibleTo(font)) << what;
        EXPECT_TRUE(dialog->applyButton()->isEnabled()) << what;
        d.ui.script.expect(ui::IdOk);
        EXPECT_FALSE(dialog->applyChanges()) << what;
        ASSERT_EQ(d.ui.script.shown().size(), 1) << what;
        EXPECT_EQ(d.ui.script.shown()[0].text, refused) << what;
        EXPECT_DOUBLE_EQ(d.box(0)->Font().size, stored) << what;
        // A refused apply writes nothing, not even the underline.
        EXPECT_FALSE(d.box(0)->Font().underline) << what;

        // A valid size hides the red line and applies.
        font->cmbSize->setEditText("12");
        EXPECT_FALSE(font->lblSizeError->isVisibleTo(font)) << what;
        ASSERT_TRUE(dialog->applyChanges()) << what;
        EXPECT_DOUBLE_EQ(d.box(0)->Font().size, 12) << what;
    }
}

// Edits not applied yet do not vanish with a new selection: the pages ask, as a closing
// form does. Yes applies them to the controls they were made for, No drops them,
// Cancel (or an apply refused) goes back to those controls with the edits kept.
TEST(DesignTool, ANewSelectionAsksForTheEditsNotApplied)
{
    struct Case
    {
        const char *what;
        int answer;
        bool badSize;   // the edits hold a size the page refuses
        bool otherKind; // the grid is chosen: the pages close
        bool applied;
        bool back;
    };
    // applied is whether zbt(0) gets the underline. back is whether the selection returns to
    // zbt(0) with its pages and edits.
    const Case cases[] = {
        {"yes", ui::IdYes, false, false, true, false},
        {"no", ui::IdNo, false, false, false, false},
        {"cancel", ui::IdCancel, false, false, false, true},
        {"yes, refused", ui::IdYes, true, false, false, true},
        {"yes, another kind", ui::IdYes, false, true, true, false},
        {"cancel, another kind", ui::IdCancel, false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Designer d;
        ASSERT_TRUE(d.openForm());
        StandardFont *font = d.fontOfFirstBox();
        ASSERT_NE(font, nullptr);
        PropertyDialog *dialog = d.window.propertyDialog();
        font->chkUnderline->click();
        if (c.badSize)
            font->cmbSize->setEditText("0");

        // The same control chosen again keeps the edits and asks nothing.
        d.window.canvas()->setSelection({d.box(0)});
        EXPECT_TRUE(font->chkUnderline->isChecked());
        EXPECT_TRUE(d.ui.script.shown().isEmpty());

        // A refused apply adds the size message, so its OK is queued after the question's answer.
        d.ui.script.expect(c.answer);
        if (c.badSize)
            d.ui.script.expect(ui::IdOk);
        // Either the second text box, which keeps the same pages, or the grid, whose pages differ.
        Control *next = c.otherKind ? d.host()->control("zbg", 0) : d.box(1);
        d.window.canvas()->setSelection({next});
        ASSERT_FALSE(d.ui.script.shown().isEmpty());
        // The question names the control the edits were made for, not the newly chosen one.
        EXPECT_EQ(d.ui.script.shown()[0].text, "Applicare le modifiche delle proprietà a zbt(0)?");
        EXPECT_EQ(d.ui.script.shown()[0].style, ui::MbYesNoCancel | ui::MbIconQuestion);
        EXPECT_EQ(d.box(0)->Font().underline, c.applied);
        // Whatever the answer, the edits never reach the newly chosen control.
        EXPECT_FALSE(d.box(1)->Font().underline);
        EXPECT_EQ(d.selection(), c.back ? QList<Control *>{d.box(0)} : QList<Control *>{next});
        if (c.back) {
            ASSERT_EQ(d.window.propertyDialog(), dialog);
            EXPECT_TRUE(font->chkUnderline->isChecked());
            EXPECT_TRUE(dialog->applyButton()->isEnabled());
            // The control list follows the selection back to zbt(0).
            EXPECT_EQ(d.window.controlList()->currentText(), "zbt(0) - zebText");
        } else if (c.otherKind) {
            // Another kind closes the pages. EXPECT_SOON waits because the close can come after
            // this call.
            EXPECT_SOON(d.window.propertyDialog() == nullptr || !d.window.propertyDialog()->isVisible());
        } else {
            EXPECT_FALSE(font->chkUnderline->isChecked()); // zbt(1) as it stands
            // zbt(1) loaded with no edit leaves Apply disabled.
            EXPECT_FALSE(dialog->applyButton()->isEnabled());
        }
    }
}

// Opening another file or closing the window asks for the pages' edits not applied
// yet as a new selection does, before the question on the unsaved form: Yes applies
// them (the form is then changed, and saved on Yes), No drops them, Cancel stays on
// the form with the edits kept.
TEST(DesignTool, OpeningAnotherFileOrClosingAsksForTheEditsNotApplied)
{
    const int answers[] = {ui::IdYes, ui::IdNo, ui::IdCancel};
    for (const bool closing : {false, true}) {
        for (const int answer : answers) {
            SCOPED_TRACE(std::string(closing ? "close, " : "open, ") + std::to_string(answer));
            Designer d;
            ASSERT_TRUE(d.openForm());
            // The file the open picks: a form with a single label and no text box.
            d.dir.write("Altro.form", flatForm(1));
            // Scripts the file dialog; pending() counts the queued answers not yet used.
            ui::ScriptedFileDialog files;
            StandardFont *font = d.fontOfFirstBox();
            ASSERT_NE(font, nullptr);
            PropertyDialog *dialog = d.window.propertyDialog();
            font->chkUnderline->click();

            d.ui.script.expect(answer);
            // Yes applies the edits, which modifies the form, so the question about saving follows
            // and is answered Yes too.
            if (answer == ui::IdYes)
                d.ui.script.expect(ui::IdYes); // save the form the edits changed
            // The file dialog is reached only when opening and not cancelled.
            if (answer != ui::IdCancel && !closing)
                files.expect(d.dir.file("Altro.form"));
            bool closed = false;
            if (closing)
                closed = d.window.close();
            else
                action(&d.window, "Apri...")->trigger();

            ASSERT_FALSE(d.ui.script.shown().isEmpty());
            EXPECT_EQ(d.ui.script.shown()[0].text, "Applicare le modifiche delle proprietà a zbt(0)?");
            EXPECT_EQ(d.ui.script.shown()[0].style, ui::MbYesNoCancel | ui::MbIconQuestion);
            // Yes shows two questions in order: first the pages' edits, then the save of
            // Prova.form.
            if (answer == ui::IdYes) {
                ASSERT_EQ(d.ui.script.shown().size(), 2);
                EXPECT_EQ(d.ui.script.shown()[1].text, "Salvare le modifiche a \"Prova.form\"?");
            } else {
                EXPECT_EQ(d.ui.script.shown().size(), 1);
            }
            // After Yes the saved file holds the underline. Otherwise Prova.form still has kForm's
            // exact bytes.
            if (answer == ui::IdYes) {
                QWidget form;
                FormHost saved(&form);
                ASSERT_TRUE(saved.load(d.dir.file("Prova.form")));
                EXPECT_TRUE(saved.control<zebText>("zbt", 0)->Font().underline);
            } else {
                EXPECT_EQ(readFileBytes(d.dir.file("Prova.form")), kForm);
            }
            EXPECT_EQ(files.pending(), 0);
            // Cancel keeps the window on Prova.form with the same dialog, the edits still pending
            // and the box untouched.
            if (answer == ui::IdCancel) {
                EXPECT_FALSE(closed);
                EXPECT_EQ(d.window.path(), d.dir.file("Prova.form"));
                ASSERT_EQ(d.window.propertyDialog(), dialog);
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_TRUE(font->chkUnderline->isChecked());
                EXPECT_TRUE(dialog->applyButton()->isEnabled());
                EXPECT_FALSE(d.box(0)->Font().underline);
            } else if (closing) {
                EXPECT_TRUE(closed);
            } else {
                // The open replaced the form, so zbt(0) no longer exists.
                EXPECT_EQ(d.window.path(), d.dir.file("Altro.form"));
                EXPECT_EQ(d.box(0), nullptr);
            }
        }
    }

    // No, then no file chosen: the form stays, the pages show it as it stands.
    Designer d;
    ASSERT_TRUE(d.openForm());
    ui::ScriptedFileDialog files;
    StandardFont *font = d.fontOfFirstBox();
    ASSERT_NE(font, nullptr);
    font->chkUnderline->click();
    d.ui.script.expect(ui::IdNo);
    files.expectCancel();
    action(&d.window, "Apri...")->trigger();
    EXPECT_EQ(files.pending(), 0);
    EXPECT_EQ(d.window.path(), d.dir.file("Prova.form"));
    EXPECT_FALSE(font->chkUnderline->isChecked());
    EXPECT_FALSE(d.window.propertyDialog()->applyButton()->isEnabled());
    EXPECT_FALSE(d.box(0)->Font().underline);
}

TEST(DesignTool, SavingOverAReadOnlyFileOrFolderSaysWhich)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    d.box(0)->setField("Nome");
    const QByteArray before = readFileBytes(d.dir.file("Prova.form"));
    // Read permission for all, with no write or execute bits.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

    // A read-only file keeps its bytes.
    ASSERT_TRUE(QFile::setPermissions(d.dir.file("Prova.form"), readOnly));
    d.ui.script.expect(ui::IdOk);
    EXPECT_FALSE(d.window.save());
    ASSERT_EQ(d.ui.script.shown().size(), 1);
    EXPECT_EQ(d.ui.script.shown()[0].text, QString("Il file \"%1\" è di sola lettura: impossibile salvare la definizione.")
                                               .arg(QDir::toNativeSeparators(d.dir.file("Prova.form"))));
    EXPECT_EQ(readFileBytes(d.dir.file("Prova.form")), before);
    EXPECT_TRUE(d.window.isModified());

    // In a read-only folder a new file is not made, nor a writable one written in place.
    ASSERT_TRUE(QDir(d.dir.path()).mkdir("chiusa"));
    const QString folder = d.dir.file("chiusa");
    d.dir.write("chiusa/Vecchio.form", kForm);
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    const QString folderSaid = QString("La cartella \"%1\" è di sola lettura: impossibile salvare la definizione.")
                                   .arg(QDir::toNativeSeparators(folder));
    // Both a new name and the existing file are refused with the same message, which names the
    // folder.
    for (const char *name : {"Nuovo.form", "Vecchio.form"}) {
        d.ui.script.clear();
        d.ui.script.expect(ui::IdOk);
        EXPECT_FALSE(d.window.saveAs(folder + "/" + name)) << name;
        ASSERT_EQ(d.ui.script.shown().size(), 1) << name;
        EXPECT_EQ(d.ui.script.shown()[0].text, folderSaid) << name;
    }
    EXPECT_FALSE(QFile::exists(folder + "/Nuovo.form"));
    EXPECT_EQ(readFileBytes(folder + "/Vecchio.form"), kForm);
    // Hidden entries are listed too, so nothing left behind beside Vecchio.form can escape the
    // check.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Vecchio.form"});
    EXPECT_EQ(d.window.path(), d.dir.file("Prova.form"));

    // Restoring owner write on the folder and the file lets a plain save succeed.
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(d.dir.file("Prova.form"), readOnly | QFile::WriteOwner));
    EXPECT_TRUE(d.window.save());
}

// A save the disk refuses part way (a file size limit stands in for a full disk), of a
// small definition and of one past any buffer, fails with the disk's reason, called
// alone and through "Salva": the file keeps every byte and nothing is left beside it.
TEST(DesignTool, ASaveCutShortSaysWhyAndKeepsTheFile)
{
    const struct
    {
        const char *what;
        QByteArray xml;
    } cases[] = {{"small", kForm}, {"past any buffer", captionedForm(400, 200)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Designer d;
        ASSERT_TRUE(d.openForm(c.xml));
        QAction *save = action(&d.window, "Salva");
        ASSERT_NE(save, nullptr);
        const QString path = d.dir.file("Prova.form");
        // The bytes a save will write. The size limit below is set from them.
        const QByteArray saved = d.host()->saveXml();
        ASSERT_GT(saved.size(), c.xml.size() / 2);
        const QString said = QString("Impossibile scrivere il file \"%1\": il file è troppo grande.").arg(QDir::toNativeSeparators(path));
        QString error;
        bool written = true;
        {
            // The limit is half the bytes to write, so every write of them stops part way. It
            // holds only inside these braces, for the direct writeFile call and for the "Salva"
            // action alike.
            FileSizeLimit limit(rlim_t(saved.size() / 2));
            ASSERT_TRUE(limit.isSet());
            written = design::writeFile(path, saved, &error);
            // The save through the action shows an error message, so its OK must be queued before
            // the trigger.
            d.ui.script.expect(ui::IdOk);
            save->trigger();
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error.toStdString(), said.toStdString());
        // The file keeps its earlier bytes, and the directory holds Prova.form alone, so no
        // partial file is left behind.
        EXPECT_EQ(readFileBytes(path), c.xml);
        EXPECT_EQ(d.dir.entries(), QStringList{"Prova.form"});
        const QList<ui::MessageRequest> &shown = d.ui.script.shown();
        EXPECT_EQ(shown.size(), 1);
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown[0].text.toStdString(), said.toStdString());
            // The refusal is shown as an error, with OK only.
            EXPECT_EQ(shown[0].style, ui::MbOk | ui::MbIconError);
        }

        // With room again the same save goes through.
        save->trigger();
        EXPECT_EQ(readFileBytes(path), saved);
        EXPECT_EQ(d.ui.script.shown().size(), 1);
    }
}

TEST(DesignTool, SaveAsAddsTheExtensionAndTheRewriteWithoutFilesShowsItsUsage)
{
    Designer d;
    ASSERT_TRUE(d.openForm());
    ui::ScriptedFileDialog files;
    QAction *saveAs = action(&d.window, "Salva con nome...");
    ASSERT_NE(saveAs, nullptr);
    struct Case { const char *typed, *saved; };
    // A name typed without an extension gets ".form", while a name with another extension is kept
    // as typed.
    for (const Case &c : {Case{"Nuovo", "Nuovo.form"}, Case{"Altro.xml", "Altro.xml"}}) {
        files.expect(d.dir.file(c.typed));
        saveAs->trigger();
        EXPECT_EQ(d.window.path(), d.dir.file(c.saved)) << c.typed;
        EXPECT_TRUE(QFile::exists(d.dir.file(c.saved))) << c.typed;
    }
    // No file named without the extension is written.
    EXPECT_FALSE(QFile::exists(d.dir.file("Nuovo")));

    QString said;
    QTextStream err(&said);
    // With no files, rewriteAll prints its usage and returns 2.
    EXPECT_EQ(design::rewriteAll({}, err), 2);
    EXPECT_TRUE(said.startsWith("Uso: quv-design [FILE.form]\n     quv-design --riscrivi FILE.form...\n")) << said.toStdString();
    said.clear();
    d.dir.write("rotto.form", "<form><property name=\"Colore\">1</property></form>");
    // One good file and one broken file return 1, with each problem prefixed by its file name.
    EXPECT_EQ(design::rewriteAll({d.dir.file("Nuovo.form"), d.dir.file("rotto.form")}, err), 1);
    EXPECT_TRUE(said.contains("rotto.form: riga 1, form: proprietà \"Colore\" sconosciuta")) << said.toStdString();
    // Only good files return 0.
    EXPECT_EQ(design::rewriteAll({d.dir.file("Nuovo.form")}, err), 0);
}
