/*
 * Drives zebText boxes through keystroke scripts, pastes and input-method commits. Each case
 * checks the resulting text, selection, focus, Match result, Value, beeps and edit signals. Every
 * case opens a fresh TextBoxForm from stored properties, sets a starting Value, optionally fills
 * the clipboard, focuses the box and then types or pastes. Where the focus ends up decides what is
 * checked: in box 1, Match is called directly; in box 2, the validation the form recorded on
 * leaving is read; in box 0, neither is checked. The paste tests loop over every way pasteWays
 * supplies, so each rule is held for all of them.
 */
#include "TextBoxFixture.h"

#include "platform/text/Currency.h"
#include "support/PasteWays.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QDate>
#include <QSignalSpy>

namespace {

// The empty short-date mask, ten characters with day, month and four-digit year positions blank
// around the separators; the box shows it once its date is cleared.
const QString mask = QStringLiteral("  /  /    ");

struct KeyCase
{
    const char *name;
    QByteArray properties;  // stored settings of the box under test
    QVariant start;         // Value before the focus enters
    // Keys for typeScript: plain characters, plus braced keys such as {SEL start length}, {BS},
    // {DEL}, {^X}, {S-INS} and {ENTER}.
    QString script;
    int focus;              // box that has the focus afterwards
    QString text;           // text of the box afterwards (display text once it has left)
    int selStart;           // selection while the focus stays; -1 not checked
    int selLength;
    bool match;             // Match (run by Validate on leaving, else called at the end)
    // The modified flag Match reports, or the one recorded by the validation on leaving.
    bool modified;
    QVariant value;         // Value after Match
    // Beeps the form counted; most rows expect none.
    int beeps = 0;
    // Text put on the clipboard before the focus enters; null leaves the clipboard as it is.
    const char *clipboard = nullptr;
};

QByteArray prop(const char *name, const char *value)
{
    // Values go in unescaped, so each must already be valid XML text.
    return QByteArray("<property name=\"") + name + "\">" + value + "</property>";
}

// With AutoTab, the date box moves the focus on once the mask is full; dateNoTab keeps the focus
// there.
const QByteArray date = prop("ControlType", "1");
const QByteArray dateNoTab = date + prop("AutoTab", "False");
const QByteArray dec73 = prop("ControlType", "3") + prop("IntDigits", "7") + prop("DecDigits", "3")
    + prop("AutoTab", "False");
// dec73Tab leaves AutoTab as stored, so a number that fills its digits moves the focus on.
const QByteArray dec73Tab = prop("ControlType", "3") + prop("IntDigits", "7") + prop("DecDigits", "3");
// As the designer stores an integer box: DecDigits forced to 0.
const QByteArray int6 = prop("ControlType", "2") + prop("DecDigits", "0") + prop("IntDigits", "6");

void runCases(const QList<KeyCase> &cases)
{
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        TextBoxForm f;
        // A failed ASSERT returns from runCases, so the later rows of that list are not run.
        ASSERT_TRUE(f.openWith(c.properties));
        // The start Value is set before the focus enters; as the rows show, the focus entry then
        // selects the whole text, as with 0 and 10.
        f.b->setValue(c.start);
        if (c.clipboard)
            QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        ASSERT_TRUE(f.focusBox());
        typeScript(f.b, c.script);
        EXPECT_EQ(f.focusedBox(), c.focus);
        EXPECT_EQ(f.b->Text(), c.text);
        // The selection is checked only while the focus stays and the row gives a selStart of 0 or
        // more.
        if (c.focus == 1 && c.selStart >= 0) {
            EXPECT_EQ(f.b->SelStart(), c.selStart);
            EXPECT_EQ(f.b->SelLength(), c.selLength);
        }
        // Focus 0 (moved back) checks neither Match nor the validation record, only Value and
        // beeps below.
        if (c.focus == 1) {
            bool modified = false;
            EXPECT_EQ(f.b->Match(modified), c.match);
            EXPECT_EQ(modified, c.modified);
        } else if (c.focus == 2) {
            EXPECT_EQ(f.validations, 1);
            EXPECT_EQ(f.lastMatch, c.match);
            EXPECT_EQ(f.lastModified, c.modified);
        }
        // Value is read after Match or the validation, which is what turns the text into it.
        EXPECT_EQ(f.b->Value(), c.value);
        EXPECT_EQ(f.beeps, c.beeps);
    }
}

} // namespace

TEST(zebTextKeys, DateMask)
{
    const QDate dec31(2012, 12, 31);
    // An incomplete or impossible date makes Match fail with one beep but keeps the Value from
    // before: "3 /12/2012" still holds 31 December 2012. A pasted date replaces the whole text and
    // is selected in full, 9 characters in the medium form and 23 in the long one.
    const QList<KeyCase> cases = {
        {"eight digits fill the mask, the last moves on", date, {}, "31122012", 2, "31/12/2012", -1, 0, true, true, dec31},
        {"without AutoTab the caret stays at the end", dateNoTab, {}, "31122012", 1, "31/12/2012", 10, 0, true, true, dec31},
        {"two digits step over the separator", dateNoTab, {}, "31", 1, "31/  /    ", 3, 1, false, false, QVariant(), 1},
        {"a digit before a separator with nothing selected is ignored", dateNoTab, {}, "{SEL 2 0}5", 1, mask, 2, 0, true, false, QVariant()},
        {"Backspace on the first month digit blanks the second day digit", dateNoTab, dec31, "{SEL 3 1}{BS}", 1, "3 /12/2012", 1, 1, false, false, dec31, 1},
        {"Backspace on a separator selects the digit before it", dateNoTab, dec31, "{SEL 5 1}{BS}", 1, "31/12/2012", 4, 1, true, false, dec31},
        {"Backspace over several characters puts the mask back", dateNoTab, dec31, "{SEL 0 5}{BS}", 1, "  /  /2012", 0, 1, false, false, dec31, 1},
        {"the 31st of February beeps", dateNoTab, {}, "31022012", 1, "31/02/2012", 10, 0, false, false, QVariant(), 1},
        {"Delete before a separator only moves on", dateNoTab, dec31, "{SEL 2 0}{DEL}", 1, "31/12/2012", 3, 1, true, false, dec31},
        {"Delete blanks the selected digits", dateNoTab, dec31, "{SEL 3 4}{DEL}", 1, "31/  / 012", 3, 1, false, false, dec31, 1},
        {"Left and Right skip the separators", dateNoTab, dec31, "{SEL 3 1}{LEFT}{RIGHT}{RIGHT}", 1, "31/12/2012", 4, 1, true, false, dec31},
        {"Ctrl+X leaves the empty mask, which reads as null", dateNoTab, dec31, "{^X}", 1, mask, 0, 10, true, true, QVariant()},
        {"a date pasted replaces the text", dateNoTab, {}, "{^V}", 1, "01/02/2013", 0, 10, true, true, QDate(2013, 2, 1), 0, "1/2/2013"},
        {"text that is no date is not pasted", dateNoTab, dec31, "{^V}", 1, "31/12/2012", 0, 10, true, false, dec31, 0, "domani"},
        {"letters are dropped", dateNoTab, {}, "a-1", 1, "1 /  /    ", 1, 1, false, false, QVariant(), 1},
        {"a locked box changes with no key", dateNoTab + prop("Locked", "True"), dec31, "12{DEL}{BS}{^X}", 1, "31/12/2012", -1, 0, true, false, dec31},
        // Past the last year digit there is nothing to overwrite: the text stays a date.
        {"a digit after a full year is ignored", dateNoTab, {}, "311220129", 1, "31/12/2012", 10, 0, true, true, dec31},
        {"Ctrl+Z brings back the value", dateNoTab, dec31, "0101{^Z}", 1, "31/12/2012", 0, 10, true, false, dec31},
        // A pasted date is written in the box's display form, which Match reads back.
        {"a date pasted into a medium date box", dateNoTab + prop("DateFormat", "1"), {}, "{^V}", 1, "01-feb-13", 0, 9, true, true, QDate(2013, 2, 1), 0, "1/2/2013"},
        {"a date pasted into a long date box", dateNoTab + prop("DateFormat", "2"), {}, "{S-INS}", 1, QStringLiteral("venerd\u00ec 1 febbraio 2013"), 0, 23, true, true, QDate(2013, 2, 1), 0, "1/2/2013"},
        {"a medium date pasted into a short date box", dateNoTab, {}, "{^V}", 1, "31/12/2012", 0, 10, true, true, dec31, 0, "31-DIC-12"},
        {"a long date without its weekday", dateNoTab, {}, "{^V}", 1, "31/12/2012", 0, 10, true, true, dec31, 0, "31 dicembre 2012"},
        {"a month name that is not Italian is no date", dateNoTab, dec31, "{^V}", 1, "31/12/2012", 0, 10, true, false, dec31, 0, "31-dec-12"},
    };
    runCases(cases);
}

TEST(zebTextKeys, NumberEntry)
{
    // Comma and full stop both act as the decimal separator and stay as typed. Once the focus has
    // left, the text is the display form: "9,000" with all three decimals, or "123.456" with the
    // thousands point of the integer box. A refused key is dropped without a beep. The currency
    // raw 12345000 stands for 1234,5, ten thousand raw units to one.
    const QList<KeyCase> cases = {
        {"an eighth integer digit is refused", dec73, {}, "12345678", 1, "1234567", -1, 0, true, true, 1234567.0},
        {"a fourth decimal is refused", dec73, {}, "1,2345", 1, "1,234", -1, 0, true, true, 1.234},
        {"one and a half with a comma", dec73, {}, "1,5", 1, "1,5", -1, 0, true, true, 1.5},
        {"one and a half with a full stop", dec73, {}, "1.5", 1, "1.5", -1, 0, true, true, 1.5},
        {"a second separator is refused", dec73, {}, "1,2.3,", 1, "1,23", -1, 0, true, true, 1.23},
        {"a minus sign needs NegativeNumbers", dec73, {}, "-12", 1, "12", -1, 0, true, true, 12.0},
        {"a minus sign only first", dec73 + prop("Negative", "True"), {}, "-1-2", 1, "-12", -1, 0, true, true, -12.0},
        {"letters are refused", dec73, {}, "1a2", 1, "12", -1, 0, true, true, 12.0},
        {"integer box refuses separators", int6 + prop("AutoTab", "False"), {}, "1,2.3", 1, "123", -1, 0, true, true, 123},
        {"the sixth integer digit moves on", int6, {}, "123456", 2, "123.456", -1, 0, true, true, 123456},
        {"the third decimal moves on", dec73Tab, {}, "1,234", 2, "1,234", -1, 0, true, true, 1.234},
        {"Delete of the leading digit keeps full decimals and moves on", dec73Tab, 12.345, "{SEL 0 0}{DEL}", 2, "2,345", -1, 0, true, true, 2.345},
        {"Backspace of the leading digit does the same", dec73Tab, 12.345, "{SEL 1 0}{BS}", 2, "2,345", -1, 0, true, true, 2.345},
        {"a valid number pasted replaces the whole text", dec73, 7.0, "{END}{^V}", 1, "123,4", 0, 5, true, true, 123.4, 0, "123,4"},
        {"a pasted text with a letter changes nothing", dec73, 7.0, "{^V}", 1, "7,000", 0, 5, true, false, 7.0, 0, "12a"},
        {"a locked box ignores pasting", dec73 + prop("Locked", "True"), 7.0, "{^V}", 1, "7,000", -1, 0, true, false, 7.0, 0, "99"},
        {"currency keeps two decimals", prop("ControlType", "4") + prop("AutoTab", "False"), {}, "1234,5", 1, "1234,5", -1, 0, true, true,
         QVariant::fromValue(Currency::fromRaw(12345000))},
        {"Enter moves on", dec73, {}, "9{ENTER}", 2, "9,000", -1, 0, true, true, 9.0},
        {"Ctrl+Z throws away the typing", dec73, 5.0, "{SEL 0 5}99{^Z}", 1, "5,000", 0, 5, true, false, 5.0},
    };
    runCases(cases);
}

TEST(zebTextKeys, TextFilterAndMoves)
{
    // Characters decides which characters the box takes and how letters are cased, as the case
    // names show; a box with no Characters property takes every character.
    const QByteArray upper = prop("Characters", "58");
    // Value drops leading and trailing blanks while Text keeps them, and an empty text gives a
    // null Value. Down moves the focus on to box 2 and Up moves it back to box 0, unless Shift is
    // held or MultiLine is 1.
    const QList<KeyCase> cases = {
        {"58 turns lower case into upper case and drops codes above 127", upper, {}, QStringLiteral("a\u00e9-/b"), 1, "A-/B", -1, 0, true, true, QStringLiteral("A-/B")},
        {"8 takes digits only", prop("Characters", "8"), {}, "a1 b2", 1, "12", -1, 0, true, true, QStringLiteral("12")},
        {"a list of other characters", prop("Characters", "72") + prop("CharTable", "-/"), {}, "1-+/", 1, "1-/", -1, 0, true, true, QStringLiteral("1-/")},
        {"4 alone turns upper case into lower case", prop("Characters", "5"), {}, QStringLiteral("A\u00c9"), 1, QStringLiteral("a\u00e9"), -1, 0, true, true, QStringLiteral("a\u00e9")},
        {"63 takes everything", {}, {}, QStringLiteral("\u00e9\u20ac"), 1, QStringLiteral("\u00e9\u20ac"), -1, 0, true, true, QStringLiteral("\u00e9\u20ac")},
        {"the fifth character of MaxLength 5 moves on", prop("MaxLength", "5"), {}, "abcde", 2, "abcde", -1, 0, true, true, QStringLiteral("abcde")},
        {"MaxLength stops typing without AutoTab", prop("MaxLength", "3") + prop("AutoTab", "False"), {}, "abcd", 1, "abc", -1, 0, true, true, QStringLiteral("abc")},
        {"Enter moves on", {}, {}, "x{ENTER}", 2, "x", -1, 0, true, true, QStringLiteral("x")},
        {"Enter moves on with MultiLine 1", prop("MultiLine", "1"), {}, "x{ENTER}", 2, "x", -1, 0, true, true, QStringLiteral("x")},
        {"Enter types a line break with MultiLine 2", prop("MultiLine", "2"), {}, "x{ENTER}y", 1, "x\ny", 3, 0, true, true, QStringLiteral("x\ny")},
        {"Down moves on", {}, QStringLiteral("ab"), "{DOWN}", 2, "ab", -1, 0, true, false, QStringLiteral("ab")},
        {"Up moves back", {}, QStringLiteral("ab"), "{UP}", 0, "ab", -1, 0, true, false, QStringLiteral("ab")},
        {"Shift+Down stays", {}, QStringLiteral("ab"), "{S-DOWN}", 1, "ab", -1, 0, true, false, QStringLiteral("ab")},
        {"Down stays with MultiLine 1", prop("MultiLine", "1"), QStringLiteral("ab"), "{DOWN}", 1, "ab", -1, 0, true, false, QStringLiteral("ab")},
        {"blanks around the text are trimmed", {}, {}, "  ab ", 1, "  ab ", -1, 0, true, true, QStringLiteral("ab")},
        {"the same text again is no change", {}, QStringLiteral("AB"), "AB", 1, "AB", -1, 0, true, false, QStringLiteral("AB")},
        {"case counts as a change", {}, QStringLiteral("AB"), "Ab", 1, "Ab", -1, 0, true, true, QStringLiteral("Ab")},
        {"Ctrl+Z throws away the typing", {}, QStringLiteral("AB"), "{END}xyz{^Z}", 1, "AB", 0, 2, true, false, QStringLiteral("AB")},
        // A single-line box keeps what stands before the first line break of a paste.
        {"a paste stops at its first line break", {}, {}, "x{^V}", 1, "xAB", -1, 0, true, true, QStringLiteral("xAB"), 0, "AB\r\nCD"},
        {"Shift+Insert pastes by the same rule", {}, {}, "{S-INS}", 1, "AB", -1, 0, true, true, QStringLiteral("AB"), 0, "AB\nCD"},
        {"a paste that starts with a line break brings nothing", {}, {}, "{^V}", 1, "", -1, 0, true, false, QVariant(), 0, "\r\nAB"},
        {"the first line is then cut to MaxLength", prop("MaxLength", "3") + prop("AutoTab", "False"), {}, "x{^V}", 1, "xAB", -1, 0, true, true, QStringLiteral("xAB"), 0, "ABCD\rEF"},
        {"a multi-line box keeps the line breaks", prop("MultiLine", "2"), {}, "{^V}", 1, "AB\nCD", -1, 0, true, true, QStringLiteral("AB\nCD"), 0, "AB\r\nCD"},
        {"Ctrl+X cuts", {}, QStringLiteral("abc"), "{^X}", 1, "", -1, 0, true, true, QVariant()},
        {"a locked box takes no typing", prop("Locked", "True"), QStringLiteral("abc"), "x{BS}", 1, "abc", -1, 0, true, false, QStringLiteral("abc")},
    };
    runCases(cases);
}

// Every way of pasting brings text in by the same rules: a single-line box keeps
// the first line only, a multi-line box keeps it all.
TEST(zebTextKeys, EveryPasteKeepsOneLineInASingleLineBox)
{
    struct Case
    {
        const char *multiLine;
        QString expected;
    };
    // Each case gives a MultiLine setting and the text expected after "AB\r\nCD" is pasted behind
    // "x"; the CR LF pair comes out as a single "\n".
    const Case cases[] = {{"0", QStringLiteral("xAB")}, {"2", QStringLiteral("xAB\nCD")}};
    for (const PasteWay &way : pasteWays())
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", MultiLine " + c.multiLine);
            TextBoxForm f;
            ASSERT_TRUE(f.openWith(prop("MultiLine", c.multiLine) + prop("OLEDropMode", "2")));
            ASSERT_TRUE(f.focusBox());
            // Typing x and then End leaves the caret after it, so every way appends the paste.
            typeScript(f.b, QStringLiteral("x{END}"));
            way.paste(f.b, QStringLiteral("AB\r\nCD"));
            EXPECT_EQ(f.b->Text(), c.expected);
        }
}

// Pasted text goes through the character filter as typed text does, then MaxLength:
// refused characters are dropped, letters take the box's case.
TEST(zebTextKeys, EveryPasteIsFilteredAsTypedText)
{
    struct Case
    {
        const char *name;
        QByteArray properties;
        QString start;  // Value, all selected when the focus enters
        QString pasted;
        QString text;   // the edit text afterwards
    };
    // The fourth case shows the order: "ab12-345" is filtered to "12345" and then cut to four,
    // "1234". Cutting first would give "ab12", filtered to "12".
    const Case cases[] = {
        {"58 turns lower case into upper case and drops codes above 127", prop("Characters", "58"), {},
         QStringLiteral("Societ\u00e0 Cooperativa"), QStringLiteral("SOCIET COOPERATIVA")},
        {"5 turns upper case into lower case and drops the rest", prop("Characters", "5"), {},
         QStringLiteral("A\u00c9 1-"), QStringLiteral("a\u00e9")},
        {"a list of other characters", prop("Characters", "72") + prop("CharTable", "-/"), {}, "1-+/", "1-/"},
        {"the filter comes before MaxLength", prop("Characters", "8") + prop("MaxLength", "4") + prop("AutoTab", "False"),
         {}, "ab12-345", "1234"},
        {"63 takes everything", {}, {}, QStringLiteral("\u00e9\u20ac x"), QStringLiteral("\u00e9\u20ac x")},
        // As after a refused key, the text stays.
        {"a paste wholly refused changes nothing", prop("Characters", "8"), "12", "ab", "12"},
    };
    for (const PasteWay &way : pasteWays())
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            TextBoxForm f;
            ASSERT_TRUE(f.openWith(c.properties + prop("OLEDropMode", "2")));
            // An empty start leaves Value null. Otherwise the start is selected whole when the
            // focus enters, so a paste that survives the filter replaces it, and one that is
            // wholly refused leaves it.
            f.b->setValue(c.start.isEmpty() ? QVariant() : QVariant(c.start));
            ASSERT_TRUE(f.focusBox());
            way.paste(f.b, c.pasted);
            EXPECT_EQ(f.b->Text(), c.text);
        }
}

// Whatever way text comes in, a box keeps only the characters the code page carries
// and drops control codes; a multi-line box keeps the line breaks of a paste or of
// an input method's text.
TEST(zebTextKeys, TextOutsideTheCodePageAndControlCodesNeverReachTheBox)
{
    // This way commits its text straight to the edit widget as one QInputMethodEvent, with no key
    // events.
    const PasteWay inputMethod{"an input method", [](zebText *b, const QString &t) {
        QInputMethodEvent commit;
        commit.setCommitString(t);
        QApplication::sendEvent(b->editBox(), &commit);
    }};
    QList<PasteWay> ways = pasteWays();
    // Typing sends the text one character at a time to the edit widget through typeEach.
    ways << PasteWay{"typing", [](zebText *b, const QString &t) { typeEach(b->editBox(), t); }} << inputMethod;
    for (const PasteWay &way : std::as_const(ways))
        for (const ForeignText &c : foreignTexts()) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            TextBoxForm f;
            ASSERT_TRUE(f.openWith(prop("OLEDropMode", "2")));
            ASSERT_TRUE(f.focusBox());
            typeScript(f.b, QStringLiteral("x{END}"));
            way.paste(f.b, c.in);
            // Every way must leave "x" followed by the same kept part of each foreign text.
            EXPECT_EQ(f.b->Text(), QStringLiteral("x") + c.kept);
        }
    // Typing is left out of the line-break check; only the paste ways and the input method run on
    // a MultiLine 2 box.
    QList<PasteWay> breakWays = pasteWays();
    breakWays << inputMethod;
    for (const PasteWay &way : std::as_const(breakWays)) {
        SCOPED_TRACE(std::string(way.name) + ", MultiLine 2");
        TextBoxForm f;
        ASSERT_TRUE(f.openWith(prop("MultiLine", "2") + prop("OLEDropMode", "2")));
        ASSERT_TRUE(f.focusBox());
        // The tab is dropped as a control code, U+05E9 as a character outside the code page, and
        // "\r\n" becomes one "\n".
        way.paste(f.b, QStringLiteral("A\tB\r\n\u05e9C\nD"));
        EXPECT_EQ(f.b->Text(), QStringLiteral("AB\nC\nD"));
    }
}

// Any change of the text by the user is an edit, whichever way it came; what the
// program writes (Value, the focus entry, SelText) and a refused paste are none.
TEST(zebTextKeys, EveryChangeOfTheTextByTheUserIsAnEdit)
{
    struct Box
    {
        const char *name;
        QByteArray properties;
        QVariant start;
        QString refused, taken;
    };
    // Each box pairs a start Value with a text its rules refuse and one they take: letters in a
    // digits-only box, "12a" in a number box, and a word that is no date in a date box.
    const Box boxes[] = {
        {"text", prop("Characters", "8"), QStringLiteral("12"), "ab", "34"},
        {"number", dec73, 7.0, "12a", "12,5"},
        {"date", dateNoTab, QDate(2012, 12, 31), "domani", "1/2/2013"},
    };
    for (const PasteWay &way : pasteWays())
        for (const Box &b : boxes) {
            SCOPED_TRACE(std::string(way.name) + ", " + b.name + " box");
            TextBoxForm f;
            ASSERT_TRUE(f.openWith(b.properties + prop("OLEDropMode", "2")));
            // The spy is attached before setValue and the focus entry, so it would count either of
            // those program writes if it emitted editedByUser.
            QSignalSpy edits(f.b, &zebText::editedByUser);
            f.b->setValue(b.start);
            ASSERT_TRUE(f.focusBox());
            way.paste(f.b, b.refused);
            // Neither the program's writes nor the refused paste count as an edit.
            EXPECT_EQ(edits.count(), 0);
            way.paste(f.b, b.taken);
            // Only at least one edit is required of a paste that is taken.
            EXPECT_GT(edits.count(), 0);
        }
    TextBoxForm f;
    ASSERT_TRUE(f.openWith({}));
    QSignalSpy edits(f.b, &zebText::editedByUser);
    ASSERT_TRUE(f.focusBox());
    // SelText writes "ab" with no edit; the one character typed after it makes exactly one.
    f.b->setSelText(QStringLiteral("ab"));
    EXPECT_EQ(f.b->Text(), "ab");
    EXPECT_EQ(edits.count(), 0);
    typeScript(f.b, QStringLiteral("c"));
    EXPECT_EQ(edits.count(), 1);
}

TEST(zebTextKeys, EventsComeBeforeTheControlActs)
{
    TextBoxForm f;
    // Characters 58 turns letters to upper case, so Change already sees "A" although KeyPress
    // reported 97.
    ASSERT_TRUE(f.openWith(prop("Characters", "58")));
    ASSERT_TRUE(f.focusBox());
    QStringList seen;
    QObject::connect(f.b, &zebText::KeyDown, [&](int &code, int &shift) { seen << QStringLiteral("down %1 %2").arg(code).arg(shift); });
    QObject::connect(f.b, &zebText::KeyPress, [&](int &ascii) { seen << QStringLiteral("press %1").arg(ascii); });
    QObject::connect(f.b, &zebText::Change, [&] { seen << QStringLiteral("change ") + f.b->Text(); });
    QObject::connect(f.b, &zebText::KeyUp, [&](int &code, int &) { seen << QStringLiteral("up %1").arg(code); });
    typeScript(f.b, "a");
    EXPECT_EQ(seen, QStringList({"down 65 0", "press 97", "change A", "up 65"}));

    // A handler that changes the character has its character typed.
    seen.clear();
    // Handlers get the character by reference, so writing to it changes what is typed; the 7 then
    // passes the filter.
    auto change = QObject::connect(f.b, &zebText::KeyPress, [](int &ascii) { if (ascii == 'x') ascii = '7'; });
    typeScript(f.b, "x");
    EXPECT_EQ(f.b->Text(), "A7");
    QObject::disconnect(change);

    // KeyAscii 0 stops the character; KeyCode 0 stops the control's own move.
    auto stopPress = QObject::connect(f.b, &zebText::KeyPress, [](int &ascii) { ascii = 0; });
    // The blanket zero also swallows Enter's KeyPress, so b is not typed and the focus stays in
    // box 1.
    typeScript(f.b, "b{ENTER}");
    EXPECT_EQ(f.b->Text(), "A7");
    EXPECT_EQ(f.focusedBox(), 1);
    QObject::disconnect(stopPress);
    // Zeroing KeyCode 40, the code {DOWN} sends, keeps the box from moving the focus on as Down
    // otherwise does.
    QObject::connect(f.b, &zebText::KeyDown, [](int &code, int &) { if (code == 40) code = 0; });
    typeScript(f.b, "{DOWN}");
    EXPECT_EQ(f.focusedBox(), 1);
}

TEST(zebTextKeys, DateDigitsStepTheSelection)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(dateNoTab));
    ASSERT_TRUE(f.focusBox());
    // After each digit the selection starts at the next digit position: the second digit jumps the
    // "/" at 2 to 3, the fourth jumps the "/" at 5 to 6, and the last year digit leaves the caret
    // at the end, 10.
    const int expected[] = {1, 3, 4, 6, 7, 8, 9, 10};
    const QString digits = QStringLiteral("31122012");
    for (int i = 0; i < 8; ++i) {
        typeScript(f.b, digits.mid(i, 1));
        EXPECT_EQ(f.b->SelStart(), expected[i]) << i;
    }
}
