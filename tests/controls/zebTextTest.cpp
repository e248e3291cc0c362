/*
 * Tests the zebText box and its helpers. The textformat functions build number and date formats,
 * apply display masks and read a leading number. typedvalue::convert turns a value into the type
 * of a ControlType, and typedvalue::same compares two values. The box keeps a typed Value, with
 * oldValue as the last commit. It shows display text when unfocused and edit text while focused,
 * and each rewrite raises Change. Match applies Required and reports whether the value changed.
 * The later tests drive real focus, keys, mouse clicks, scripted message boxes and a menu bar at
 * the foot of the form. They check that the edit text survives questions asked over the window.
 */
#include "TextBoxFixture.h"

#include "controls/form/PropertyBag.h"
#include "controls/zebText/TextFormats.h"
#include "controls/zebText/TypedValue.h"
#include "platform/text/Currency.h"
#include "support/Wait.h"

#include <QDate>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

namespace {

// Builds one XML property element for openWith to append. name and value are inserted as given,
// without escaping.
QByteArray prop(const char *name, const char *value)
{
    return QByteArray("<property name=\"") + name + "\">" + value + "</property>";
}

// Wraps a double as a Currency in a QVariant, the type that a box of ControlType 4 holds as its
// Value.
QVariant money(double v)
{
    return QVariant::fromValue(Currency::fromDouble(v));
}


// A menu bar at the foot of `f`'s form with the menu "Prova" and its item "Domanda".
struct FootMenu
{
    QMenuBar *bar;
    QMenu *menu;
    QAction *item;

    // The bar lies along the bottom 30 pixels of the form window. The ampersands let Alt+P open
    // the menu and D pick the item, which the tests use.
    explicit FootMenu(TextBoxForm &f)
        : bar(new QMenuBar(f.window.get()))
    {
        bar->setGeometry(0, f.window->height() - 30, f.window->width(), 30);
        menu = bar->addMenu(QStringLiteral("&Prova"));
        item = menu->addAction(QStringLiteral("&Domanda"));
        bar->show();
    }
};

// The menu opened from the keys in the focused box and closed with Esc: the menu bar
// keeps the focus.
void menuBarFromTheKeys(TextBoxForm &f, const FootMenu &m)
{
    // Alt+P goes to whichever widget has the focus, so it opens "Prova" through the bar's
    // mnemonic.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_SOON(QApplication::activePopupWidget() == m.menu);
    // Esc closes the popup. The focus must stay on the bar and not go back to the box.
    QTest::keyClick(m.menu, Qt::Key_Escape);
    ASSERT_SOON(!QApplication::activePopupWidget());
    // After the window is activated again, the focus must still be on the bar.
    f.window->activateWindow();
    // Fatal failures here only leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_SOON(QApplication::focusWidget() == m.bar);
}

} // namespace

// The results use a comma for decimals and a dot for thousands, and they round half away from
// zero.
TEST(zebTextFormats, Numbers)
{
    EXPECT_EQ(textformat::numberDisplayFormat(3, true), "#,##0.000");
    EXPECT_EQ(textformat::numberDisplayFormat(0, false), "0");
    EXPECT_EQ(textformat::numberEditFormat(3), "0.000");
    // A negative decimal count gives the plain integer format.
    EXPECT_EQ(textformat::numberEditFormat(-1), "0");
    struct Case { QVariant value; const char *format; const char *text; };
    // Currency values go through the same formatting. -0.005 rounds away from zero to -0,01.
    const Case cases[] = {
        {1234.5, "#,##0.000", "1.234,500"},
        {1234.5, "0.000", "1234,500"},
        {1234567, "#,##0", "1.234.567"},
        {-1234567, "0", "-1234567"},
        {0.125, "0.00", "0,13"},    // half away from zero
        {-0.125, "0.00", "-0,13"},
        {2.5, "0", "3"},
        {money(1234.5), "#,##0.00", "1.234,50"},
        {money(-0.005), "0.00", "-0,01"},
        {0.0, "0.000", "0,000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textformat::formatNumber(c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.text)) << c.format;
}

TEST(zebTextFormats, DatesMasksAndLeadingNumbers)
{
    const QDate d(2012, 12, 31);
    // DateFormat 0, 1 and 2 give the short, medium and long Italian forms of 31 December 2012.
    EXPECT_EQ(textformat::formatDate(d, textformat::dateDisplayFormat(0)), "31/12/2012");
    EXPECT_EQ(textformat::formatDate(d, textformat::dateDisplayFormat(1)), "31-dic-12");
    EXPECT_EQ(textformat::formatDate(d, textformat::dateDisplayFormat(2)), QStringLiteral("lunedì 31 dicembre 2012"));
    // DateFormat 7 yields the medium date name.
    EXPECT_EQ(textformat::dateDisplayFormat(7), "Medium Date");
    // A null date formats as empty text.
    EXPECT_EQ(textformat::formatDate(QDate(), "Short Date"), "");

    struct Mask { const char *value; const char *mask; const char *text; };
    // An @ place takes one character, and places fill from the right unless the mask starts with
    // !. Unused places become spaces, so "0102" in "@@.@@.@@" gives "  .01.02". & also takes a
    // character. > and < set the case of the whole placed text, as the "@<@@" case shows by
    // lowering its first letter too. With right fill, extra characters go to the front: "1234567"
    // in "@@.@@" gives "12345.67".
    const Mask masks[] = {
        {"010203", "!@@.@@.@@", "01.02.03"},
        {"0102", "!@@.@@.@@", "01.02.  "},
        {"0102", "@@.@@.@@", "  .01.02"},
        {"12", "(&&&)", "(12)"},
        {"abc", ">@@@", "ABC"},
        {"AbC", "@<@@", "abc"},
        {"1234567", "!@@.@@", "12.34567"}, // what does not fit follows the last place
        {"1234567", "@@.@@", "12345.67"},
    };
    for (const Mask &m : masks)
        EXPECT_EQ(textformat::applyMask(m.value, m.mask), m.text) << m.value << " " << m.mask;

    // leadingNumber skips leading spaces and reads a signed number. It turns the first comma or
    // dot into a dot. A lone "-" or text with no digits gives empty text.
    EXPECT_EQ(textformat::leadingNumber("1,5"), "1.5");
    EXPECT_EQ(textformat::leadingNumber(" -12.5abc"), "-12.5");
    EXPECT_EQ(textformat::leadingNumber("1.234,5"), "1.234"); // the second mark ends the number
    EXPECT_EQ(textformat::leadingNumber("-"), "");
    EXPECT_EQ(textformat::leadingNumber("abc"), "");
}

TEST(zebTextValue, ConversionPerControlType)
{
    using namespace typedvalue;
    struct Case { int type; QVariant in; QVariant out; };
    // Text boxes keep strings and turn numbers into text, and a null string gives a null variant.
    // Dates parse dd/mm/yyyy, drop the time of a QDateTime, and give null for an impossible day or
    // for a number. Integers read dots as thousands and round 2.5 to 3. They give 0 for unreadable
    // text, for null and for anything beyond 32 bits. Unknown types such as 9 convert as decimal.
    // Currency always gives a Currency, even from null.
    const Case cases[] = {
        {TextType, QString(), QVariant()},
        {TextType, QStringLiteral("abc"), QStringLiteral("abc")},
        {TextType, 12, QStringLiteral("12")},
        {DateType, QStringLiteral("31/12/2012"), QDate(2012, 12, 31)},
        {DateType, QDateTime(QDate(2012, 1, 2), QTime(10, 0)), QDate(2012, 1, 2)},
        {DateType, QStringLiteral("31/02/2012"), QVariant()},
        {DateType, 5, QVariant()},
        {IntegerType, QStringLiteral("1.234"), 1234},
        {IntegerType, QStringLiteral("abc"), 0},
        {IntegerType, QVariant(), 0},
        {IntegerType, 2.5, 3},
        {IntegerType, 5e12, 0}, // does not fit 32 bits
        {DecimalType, QStringLiteral("1.234,5"), 1234.5},
        {DecimalType, QStringLiteral("x"), 0.0},
        {9, 7, 7.0},            // other types are decimal
        {MoneyType, 1234.5, money(1234.5)},
        {MoneyType, QStringLiteral("2,25"), money(2.25)},
        {MoneyType, QVariant(), money(0)},
    };
    for (const Case &c : cases) {
        const QVariant v = convert(c.in, c.type);
        EXPECT_EQ(v, c.out) << c.type << " " << c.in.toString().toStdString();
        // The metaType is compared as well, so that a right number in the wrong type, such as 7 as
        // an int instead of 7.0, fails.
        EXPECT_EQ(v.metaType(), c.out.metaType()) << c.type << " " << c.in.toString().toStdString();
    }
    // same treats two nulls as equal and compares strings case-sensitively. It compares numbers
    // across types, Currency against double included, but a zero currency differs from null.
    EXPECT_TRUE(same(QVariant(), QVariant()));
    EXPECT_FALSE(same(QVariant(), QStringLiteral("a")));
    EXPECT_FALSE(same(QStringLiteral("a"), QStringLiteral("A")));
    EXPECT_TRUE(same(5, 5.0));
    EXPECT_TRUE(same(money(1.5), 1.5));
    EXPECT_FALSE(same(money(0), QVariant()));
}

// setValue writes the display text and sets oldValue without raising Change.
TEST(zebText, SettingValueWritesTheDisplayTextWithoutChange)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("ControlType", "4") + prop("CurrencyPos", "1")));
    QSignalSpy changes(f.b, &zebText::Change);
    f.b->setValue(1234.5);
    // CurrencyPos 1 puts the symbol before the amount with a space. CurrencyPos 2, below, puts it
    // after, followed by a space.
    EXPECT_EQ(f.b->Text(), QStringLiteral("€ 1.234,50"));
    EXPECT_EQ(f.b->Value(), money(1234.5));
    EXPECT_EQ(f.b->oldValue, money(1234.5));
    f.b->setCurrencyPos(2);
    f.b->setValue(-3);
    EXPECT_EQ(f.b->Text(), QStringLiteral("-3,00€ "));
    // Unreadable text in a currency box leaves it reporting isEmpty.
    f.b->setValue(QStringLiteral("niente"));
    EXPECT_TRUE(f.b->isEmpty());
    EXPECT_EQ(changes.count(), 0);

    // The rewrites of focus entry and exit raise Change.
    ASSERT_TRUE(f.focusBox());
    // Focus entry rewrites the box into edit form, without the symbol, and raises one Change. Exit
    // rewrites it back into display form and raises another.
    EXPECT_EQ(f.b->Text(), "0,00");
    EXPECT_EQ(changes.count(), 1);
    f.box(2)->SetFocus();
    EXPECT_EQ(f.b->Text(), QStringLiteral("0,00€ "));
    EXPECT_EQ(changes.count(), 2);

    zebText *t = f.box(0);
    // A null string gives a null Value and an empty box.
    t->setValue(QString());
    EXPECT_EQ(t->Value(), QVariant());
    EXPECT_TRUE(t->isEmpty());
    // The leading ! fills from the left, so six characters fill all three pairs.
    t->setDisplayMask(QStringLiteral("!@@.@@.@@"));
    t->setValue(QStringLiteral("010203"));
    EXPECT_EQ(t->Text(), "01.02.03");
}

TEST(zebText, ZeroHiddenWhileDisplayedShownWhileEdited)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("ControlType", "3") + prop("DecDigits", "3") + prop("ShowZero", "False")
                           + prop("Value", "0")));
    // With ShowZero False, a zero value shows as empty display text.
    EXPECT_EQ(f.b->Text(), "");
    EXPECT_TRUE(f.b->isEmpty());
    ASSERT_TRUE(f.focusBox());
    // In edit form, the zero is shown with DecDigits places and is fully selected: 5 characters
    // for "0,000".
    EXPECT_EQ(f.b->Text(), "0,000");
    EXPECT_EQ(f.b->SelLength(), 5);
}

TEST(zebText, ControlTypeResetsValueAndDigits)
{
    // A bare box that is not placed on any form.
    zebText t;
    t.setValue(QStringLiteral("abc"));
    // The type change converts the text value to Currency 0 and sets oldValue to match. The
    // currency type forces 2 decimals and ignores a later setDecDigits.
    t.setControlType(4);
    EXPECT_EQ(t.Value(), money(0));
    EXPECT_EQ(t.oldValue, money(0));
    EXPECT_EQ(t.DecDigits(), 2);
    t.setDecDigits(3);
    EXPECT_EQ(t.DecDigits(), 2);
    EXPECT_EQ(t.Text(), "abc"); // the text is not rewritten
    t.setControlType(2);
    // The integer type forces 0 decimals and an integer zero.
    EXPECT_EQ(t.DecDigits(), 0);
    EXPECT_EQ(t.Value(), QVariant(0));
    EXPECT_EQ(t.editLength(), 5);
    t.setNegativeNumbers(true);
    // editLength grows by one when NegativeNumbers is turned on.
    EXPECT_EQ(t.editLength(), 6);
    t.setControlType(3);
    t.setIntDigits(7);
    t.setDecDigits(3);
    EXPECT_EQ(t.displayFormat(), "#,##0.000");
    EXPECT_EQ(t.editFormat(), "0.000");
    // 12 agrees with 7 integer digits, 1 decimal mark, 3 decimals and 1 for the sign, which is
    // still allowed.
    EXPECT_EQ(t.editLength(), 12);
    t.setShowThouSep(false);
    EXPECT_EQ(t.displayFormat(), "0.000");
    t.setControlType(1);
    // The date type resets the value to null. Date formats are names, not patterns.
    EXPECT_EQ(t.Value(), QVariant());
    t.setDateFormat(2);
    EXPECT_EQ(t.displayFormat(), "Long Date");
    // Regression: NegativeNumbers once put a number format on date boxes.
    t.setNegativeNumbers(false);
    EXPECT_EQ(t.displayFormat(), "Long Date");
}

TEST(zebText, StoredPropertiesRoundTripPerControlType)
{
    struct Case { int type; QVariant value; const char *stored; };
    const Case cases[] = {
        {0, QStringLiteral("Via Roma"), "Via Roma"},
        {1, QDate(2012, 12, 31), "31/12/2012"},
        {2, -42, "-42"},
        {3, 1234.5, "1234,5"},
        {4, money(12.3456), "12,3456"},
    };
    // Every property is set so that it gets written, and the stored Value is checked for each
    // ControlType.
    for (const Case &c : cases) {
        zebText a;
        a.setControlType(c.type);
        a.setAlignment(1);
        a.setAppearance(6);
        a.setBackColor(OleColor(0x00FFFFFF));
        a.setCharacters(58);
        a.setCharTable(QStringLiteral("-/"));
        a.setCurrencyChar(QStringLiteral("$"));
        a.setCurrencyPos(1);
        a.setDateFormat(1);
        a.setDisplayMask(QStringLiteral("!@@"));
        a.setField(QStringLiteral("SuVia"));
        a.setIntDigits(9);
        a.setMaxLength(30);
        a.setMsgRequired(QStringLiteral("Manca"));
        a.setRequired(2);
        a.setNegativeNumbers(true);
        a.setShowZero(false);
        a.setOleDropMode(1);
        a.setValue(c.value);
        PropertyBag bag;
        a.writeProperties(bag);
        // Value is stored as edit text: a decimal comma, dates as dd/mm/yyyy, and the currency
        // with all four decimals.
        EXPECT_EQ(bag.text("Value"), c.stored) << c.type;
        const QStringList keys = bag.names();
        // Keys must come out in this fixed order. The filter keeps only the names actually
        // written, so the check tests the order without requiring every name.
        const QStringList order = {"Alignment", "Appearance", "BackColor", "Characters", "CharTable", "ControlType",
                                   "CurrencyChar", "CurrencyPos", "DateFormat", "DecDigits", "DisplayMask", "Field",
                                   "Font", "ForeColor", "IntDigits", "MaxLength", "MsgRequired", "Negative",
                                   "Required", "ShowZero", "Value", "OLEDropMode"};
        QStringList expected;
        for (const QString &k : order)
            if (keys.contains(k))
                expected << k;
        EXPECT_EQ(keys, expected) << c.type;
        EXPECT_FALSE(keys.contains("AutoTab")); // defaults are not stored

        zebText b;
        // Reading the bag back must restore Value and oldValue in the stored type, and give the
        // same Text as the source box.
        b.readProperties(bag);
        EXPECT_EQ(b.Value(), c.value) << c.type;
        EXPECT_EQ(b.oldValue, c.value) << c.type;
        EXPECT_EQ(b.ControlType(), c.type);
        EXPECT_EQ(b.DecDigits(), a.DecDigits());
        EXPECT_EQ(b.Alignment(), 1);
        EXPECT_EQ(b.Appearance(), 6);
        EXPECT_EQ(b.BackColor(), OleColor(0x00FFFFFF));
        EXPECT_EQ(b.Characters(), 58);
        EXPECT_EQ(b.CharTable(), "-/");
        EXPECT_EQ(b.CurrencyChar(), "$");
        EXPECT_EQ(b.DateFormat(), 1);
        EXPECT_EQ(b.Field(), "SuVia");
        EXPECT_EQ(b.IntDigits(), 9);
        EXPECT_EQ(b.MaxLength(), 30);
        EXPECT_EQ(b.MsgRequired(), "Manca");
        EXPECT_EQ(b.Required(), 2);
        EXPECT_TRUE(b.NegativeNumbers());
        EXPECT_FALSE(b.ShowZero());
        EXPECT_EQ(b.OleDropMode(), 1);
        EXPECT_EQ(b.Text(), a.Text()) << c.type;
        EXPECT_EQ(b.margins().left, 2); // Appearance 6
        EXPECT_EQ(b.edgeStyle(), BDR_SUNKENOUTER);
        PropertyBag again;
        b.writeProperties(again);
        // Writing again gives the same names in the same order.
        EXPECT_EQ(again.names(), keys);
    }
    // A null value is not stored; a new box stores nothing but its font and colour defaults.
    zebText empty;
    empty.initProperties();
    PropertyBag bag;
    empty.writeProperties(bag);
    // On failure, the names stored are printed.
    EXPECT_TRUE(bag.isEmpty()) << bag.names().join(",").toStdString();
}

TEST(zebText, LayoutFollowsTextAndAlignment)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("Alignment", "1")));
    zebText *t = f.b;
    // The margins come from the default Appearance. They also shape every geometry check below.
    const BorderMargins m = t->margins();
    EXPECT_EQ(m.left, 1);
    EXPECT_EQ(m.bottom, 3);
    EXPECT_EQ(t->textHeight(), QFontMetrics(t->Font().toQFont()).height());
    // Empty display text: 90 pixels at the right margin.
    EXPECT_EQ(t->editBox()->geometry(), QRect(t->width() - m.right - 90, m.top, 90, t->height() - m.top - m.bottom));
    // Unfocused, the edit box is as wide as its text and sits at the right margin under Alignment
    // 1.
    t->setValue(QStringLiteral("ABC"));
    const int w = QFontMetrics(t->Font().toQFont()).horizontalAdvance("ABC");
    EXPECT_EQ(t->editBox()->x(), t->width() - m.right - w);
    EXPECT_EQ(t->editBox()->width(), w);
    t->setAlignment(2);
    // Alignment 2 centres it: the left margin plus half the free width, using integer division.
    EXPECT_EQ(t->editBox()->x(), m.left + (t->width() - m.left - m.right - w) / 2);
    // Focus entry stretches the edit box, exit shrinks it again.
    ASSERT_TRUE(f.focusBox());
    // Focused, it spans the full width less twice the left margin.
    EXPECT_EQ(t->editBox()->geometry().width(), t->width() - 2 * m.left);
    f.box(2)->SetFocus();
    EXPECT_EQ(t->editBox()->width(), w);

    // Too short grows, AutoSize shrinks.
    const int needed = t->textHeight() + m.top + m.bottom;
    // A height below the text height plus the margins is raised to that minimum. A larger height
    // is kept until AutoSize shrinks it.
    t->resize(t->width(), needed - 10);
    EXPECT_EQ(t->height(), needed);
    t->resize(t->width(), needed + 10);
    EXPECT_EQ(t->height(), needed + 10);
    t->setAutoSize(true);
    EXPECT_EQ(t->height(), needed);
    // Height() is in twips, that is pixels times twipsPerPixelY.
    EXPECT_EQ(t->Height(), needed * twipsPerPixelY);
}

TEST(zebText, ScrollBarsColoursAndEnabled)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("ScrollBars", "1") + prop("BackStyle", "0") + prop("BackColor", "0x00FFFFFF")
                           + prop("Enabled", "False")));
    zebText *t = f.b;
    // ScrollBars 1 shows both bars here.
    EXPECT_TRUE(t->editBox()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(t->editBox()->horizontalScrollBar()->isVisible());
    t->setScrollBars(0);
    EXPECT_FALSE(t->editBox()->verticalScrollBar()->isVisible());
    // Enabled False from the XML disables the box. Enabling it enables the edit box too.
    EXPECT_FALSE(t->isEnabled());
    t->setEnabled(true);
    EXPECT_TRUE(t->editBox()->isEnabled());

    // With BackStyle 0, the surface shows the container's colour except while focused. BackStyle 1
    // shows BackColor.
    const OleColor container = t->containerBackColor();
    EXPECT_EQ(t->surfaceColor(), container);
    ASSERT_TRUE(f.focusBox());
    EXPECT_EQ(t->surfaceColor(), OleColor(0x00FFFFFF));
    // BackColor 0x00FFFFFF reaches the edit box palette as white.
    EXPECT_EQ(t->editBox()->palette().color(QPalette::Base), QColor(Qt::white));
    f.box(2)->SetFocus();
    EXPECT_EQ(t->surfaceColor(), container);
    t->setBackStyle(1);
    EXPECT_EQ(t->surfaceColor(), OleColor(0x00FFFFFF));
}

TEST(zebText, TransparentBoxWithTheFocusShowsItsColourWhateverIsSet)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("BackStyle", "0") + prop("BackColor", "0x00FFFFFF")));
    zebText *t = f.b;
    const OleColor container = t->containerBackColor();
    // The test colour must differ from the container's colour, or the checks could not tell which
    // one is shown.
    ASSERT_NE(container, OleColor(0x000000FF));
    const auto shown = [t] { return t->editBox()->palette().color(QPalette::Base); };

    t->setBackColor(OleColor(0x00FF0000)); // unfocused: the container's colour stays
    EXPECT_EQ(t->surfaceColor(), container);
    ASSERT_TRUE(f.focusBox());
    EXPECT_EQ(t->surfaceColor(), OleColor(0x00FF0000));

    // OleColor 0x000000FF shows as QColor(255, 0, 0), so its low byte is red.
    t->setBackColor(OleColor(0x000000FF)); // focused: shown at once
    EXPECT_EQ(t->surfaceColor(), OleColor(0x000000FF));
    EXPECT_EQ(shown(), QColor(255, 0, 0));

    t->setBackStyle(1);
    // Switching back to BackStyle 0 while focused keeps BackColor on screen.
    t->setBackStyle(0); // still focused: BackColor, not the container's
    EXPECT_EQ(t->surfaceColor(), OleColor(0x000000FF));
    EXPECT_EQ(shown(), QColor(255, 0, 0));

    f.box(2)->SetFocus();
    EXPECT_EQ(t->surfaceColor(), container);
}

// Required 1 warns once: the first Enter on the empty box shows the message and keeps the focus,
// and the second Enter lets it go.
TEST(zebText, RequiredWarnsOnceOrAlways)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("Required", "1")));
    ASSERT_TRUE(f.focusBox());
    // Queues IdOk as the answer to the next message box, so the test does not block.
    f.boxes.expect(ui::IdOk);
    typeScript(f.b, "{ENTER}");
    ASSERT_TRUE(f.waitFocus(1));
    ASSERT_EQ(f.boxes.shown().size(), 1);
    EXPECT_EQ(f.boxes.shown()[0].text, "Attenzione, campo richiesto!");
    EXPECT_EQ(f.boxes.shown()[0].style, ui::MbOk | ui::MbIconInformation);
    typeScript(f.b, "{ENTER}"); // the second time the empty box may go
    EXPECT_TRUE(f.waitFocus(2));

    // Setting Value again brings the warning back.
    f.b->setValue(QVariant());
    f.b->setMsgRequired(QStringLiteral("Manca il nome."));
    bool modified = true;
    f.boxes.expect(ui::IdOk);
    // While refusing, Match returns false and reports modified as false.
    EXPECT_FALSE(f.b->Match(modified));
    EXPECT_FALSE(modified);
    EXPECT_EQ(f.boxes.shown().last().text, "Manca il nome.");
    EXPECT_TRUE(f.b->Match(modified));

    // Required 2 refuses every time; a number box holding 0 counts as empty.
    f.b->setRequired(2);
    f.b->setControlType(3);
    for (int i = 0; i < 2; ++i) {
        f.boxes.expect(ui::IdOk);
        EXPECT_FALSE(f.b->Match(modified));
    }
    // 4 message boxes: the two one-time warnings and the two refusals under Required 2. None of
    // them beeps.
    EXPECT_EQ(f.boxes.shown().size(), 4);
    EXPECT_EQ(f.beeps, 0);
}

TEST(zebText, TypedTextSurvivesTheRequiredMessage)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("ControlType", "2") + prop("DecDigits", "0") + prop("Required", "2")
                           + prop("ShowZero", "False") + prop("AutoTab", "False")));
    ASSERT_TRUE(f.focusBox());
    // "00" in an integer box with ShowZero False: after the refusal, the typed text stays instead
    // of the empty display text.
    typeScript(f.b, "00");
    f.boxes.expect(ui::IdOk);
    typeScript(f.b, "{ENTER}");
    EXPECT_EQ(f.boxes.shown().size(), 1);
    ASSERT_TRUE(f.waitFocus(1));
    EXPECT_EQ(f.b->Text(), "00"); // not the display text, which is empty for 0
    typeScript(f.b, "7{ENTER}");
    EXPECT_TRUE(f.waitFocus(2));
    EXPECT_EQ(f.b->Value(), QVariant(7));
    // lastModified shows that leaving with 7 committed a changed value.
    EXPECT_TRUE(f.lastModified);
}

TEST(zebText, ChangeIsMeasuredAgainstTheLastCommit)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("ControlType", "2") + prop("DecDigits", "0") + prop("Value", "5")));
    ASSERT_TRUE(f.focusBox());
    bool modified = true;
    // Retyping the same 5 counts as no change.
    typeScript(f.b, "5");
    EXPECT_TRUE(f.b->Match(modified));
    EXPECT_FALSE(modified);
    typeScript(f.b, "{BS}6");
    EXPECT_TRUE(f.b->Match(modified));
    EXPECT_TRUE(modified);
    // The commit of 6 moved oldValue to 6, so a second Match finds no change.
    EXPECT_TRUE(f.b->Match(modified));
    EXPECT_FALSE(modified);
    // A form that writes oldValue back undoes the commit.
    f.b->oldValue = 5;
    EXPECT_TRUE(f.b->Match(modified));
    EXPECT_TRUE(modified);
}

TEST(zebText, ClickThatBringsTheFocusSelectsAll)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(QByteArray()));
    f.b->setValue(QStringLiteral("ABCDEF"));
    // The focus starts in box 0, so the click brings the focus into f.b, which is box 1.
    f.box(0)->SetFocus();
    QSignalSpy clicks(f.b, &zebText::Click);
    QSignalSpy ups(f.b, &zebText::MouseUp);
    QWidget *viewport = f.b->editBox()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.focusedBox(), 1);
    EXPECT_EQ(f.b->SelLength(), 6);
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(ups.count(), 1);
    // The third MouseUp argument is x in the box's own coordinates: the click's 5 plus the edit
    // box's offset.
    EXPECT_EQ(ups[0][2].toDouble(), 5 + f.b->editBox()->x());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.b->SelLength(), 0); // a later click only places the caret
}

// A currency value taken and then entered again without typing, by a click or by Tab,
// comes back from every question over its window (a menu worked from the keys, which
// takes the focus to the menu bar, or with the mouse; Cancel) with its edit text,
// never the display text, with or without a thousands separator shown; Tab then reads
// the value taken.
TEST(zebText, CurrencyComesBackWithItsEditTextFromEveryQuestion)
{
    const struct
    {
        const char *name;
        const char *thousands;
        QString display;
        bool byClick;
    } cases[] = {
        {"thousands shown, by a click", "True", QStringLiteral("€ 1.234,50"), true},
        {"thousands shown, by Tab", "True", QStringLiteral("€ 1.234,50"), false},
        {"no thousands, by a click", "False", QStringLiteral("€ 1234,50"), true},
        {"no thousands, by Tab", "False", QStringLiteral("€ 1234,50"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextBoxForm f;
        // CurrencyPos 1 and the two ShowThouSep settings give the two display texts in the cases.
        ASSERT_TRUE(f.openWith(prop("ControlType", "4") + prop("CurrencyPos", "1") + prop("ShowThouSep", c.thousands)));
        // A menu bar at the foot of the form whose item asks a question.
        const FootMenu foot(f);
        QMenuBar *bar = foot.bar;
        QMenu *menu = foot.menu;
        QAction *ask = foot.item;
        QObject::connect(ask, &QAction::triggered, [] {
            ui::messageBox(QStringLiteral("Salvo?"), ui::MbYesNoCancel | ui::MbIconQuestion, QString());
        });
        ASSERT_TRUE(f.focusBox());
        // Enter commits 1234,5 and moves to box 2, which turns f.b into display text.
        typeScript(f.b, "1234,5{ENTER}");
        ASSERT_TRUE(f.waitFocus(2));
        EXPECT_EQ(f.b->Text(), c.display);
        if (c.byClick) {
            QTest::mouseClick(f.b->editBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            f.box(0)->SetFocus();
            ASSERT_TRUE(f.waitFocus(0));
            pressKey(Qt::Key_Tab, Qt::NoModifier, QString());
        }
        ASSERT_TRUE(f.waitFocus(1));
        // Whichever way the focus came back, the box shows edit text with two decimals.
        ASSERT_EQ(f.b->Text(), QStringLiteral("1234,50"));
        const std::pair<const char *, std::function<void()>> questions[] = {
            {"keys", [&] {
                 QTest::keyClick(f.b->editBox(), Qt::Key_P, Qt::AltModifier);
                 ASSERT_SOON(QApplication::activePopupWidget() == menu);
                 // D picks "Domanda" through its mnemonic, which asks the question.
                 QTest::keyClick(menu, Qt::Key_D);
             }},
            {"mouse", [&] {
                 QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
                 ASSERT_SOON(QApplication::activePopupWidget() == menu);
                 QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(ask).center());
             }},
        };
        // Two rounds of both devices, each answered with Cancel, give the four message boxes
        // checked below.
        for (int round = 0; round < 2; ++round) {
            for (const auto &[device, choose] : questions) {
                SCOPED_TRACE(device);
                f.boxes.expect(ui::IdCancel);
                choose();
                // Waits until the queued answer has been used, which closes the message box.
                EXPECT_SOON(f.boxes.pending() == 0);
                f.window->activateWindow();
                EXPECT_TRUE(f.waitFocus(1));
                EXPECT_EQ(f.b->Text(), QStringLiteral("1234,50"));
            }
        }
        EXPECT_EQ(f.boxes.shown().size(), 4);
        // The menu bar from the keys, then a click on another box: the value is taken
        // as the box is left; entered again, the box shows its edit text.
        ASSERT_NO_FATAL_FAILURE(menuBarFromTheKeys(f, foot));
        QTest::mouseClick(f.box(2)->editBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(f.waitFocus(2));
        EXPECT_EQ(f.b->Text(), c.display);
        if (c.byClick)
            QTest::mouseClick(f.b->editBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            pressKey(Qt::Key_Backtab, Qt::ShiftModifier, QString());
        ASSERT_TRUE(f.waitFocus(1));
        EXPECT_EQ(f.b->Text(), QStringLiteral("1234,50"));
        // Tab commits the edit text. Value becomes the Currency 1234.5 and the display text
        // returns.
        pressKey(Qt::Key_Tab, Qt::NoModifier, QString());
        ASSERT_TRUE(f.waitFocus(2));
        EXPECT_EQ(f.b->Value(), money(1234.5));
        EXPECT_EQ(f.b->Text(), c.display);
    }
}

// The menu bar worked from the keys takes the focus without taking the text being
// typed: Esc back in the box finds it as typed; a click on another box from the menu
// bar takes it as the box is left, and the box shows its display text.
TEST(zebText, TheMenuBarFromTheKeysLeavesTheTypedText)
{
    for (const bool clickElsewhere : {false, true}) {
        SCOPED_TRACE(clickElsewhere ? "a click on another box" : "Esc back");
        TextBoxForm f;
        ASSERT_TRUE(f.openWith(prop("ControlType", "4") + prop("CurrencyPos", "1")));
        const FootMenu foot(f);
        QMenuBar *bar = foot.bar;
        ASSERT_TRUE(f.focusBox());
        typeScript(f.b, "1234,5");
        ASSERT_NO_FATAL_FAILURE(menuBarFromTheKeys(f, foot));
        // While the bar has the focus, the typed text is neither reformatted nor committed.
        EXPECT_EQ(f.b->Text(), QStringLiteral("1234,5"));
        if (clickElsewhere) {
            QTest::mouseClick(f.box(2)->editBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            ASSERT_TRUE(f.waitFocus(2));
            // validations counts commits made when the box is left. Only the click on another box
            // causes one.
            EXPECT_EQ(f.validations, 1);
            EXPECT_EQ(f.b->Value(), money(1234.5));
            EXPECT_EQ(f.b->Text(), QStringLiteral("€ 1.234,50"));
            // The box shows display text with nothing selected.
            EXPECT_EQ(f.b->SelLength(), 0);
        } else {
            QTest::keyClick(bar, Qt::Key_Escape);
            ASSERT_TRUE(f.waitFocus(1));
            // Esc returns the focus to the box without a commit, and the typed text is still
            // there.
            EXPECT_EQ(f.validations, 0);
            EXPECT_EQ(f.b->Text(), QStringLiteral("1234,5"));
        }
    }
}

// A value written by the program while the menu bar worked from the keys has the
// focus comes back into the box as its edit text, and Tab reads that value.
TEST(zebText, AValueWrittenWhileTheMenuBarHasTheFocusComesBackAsItsEditText)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith(prop("ControlType", "3") + prop("DecDigits", "3") + prop("ShowThouSep", "True")));
    const FootMenu foot(f);
    ASSERT_TRUE(f.focusBox());
    ASSERT_NO_FATAL_FAILURE(menuBarFromTheKeys(f, foot));
    // The program writes 4322 while the bar has the focus.
    f.b->setValue(4322);
    QTest::keyClick(foot.bar, Qt::Key_Escape);
    ASSERT_TRUE(f.waitFocus(1));
    // Back in the box, the value shows in edit form, without thousands and with three decimals.
    EXPECT_EQ(f.b->Text(), QStringLiteral("4322,000"));
    pressKey(Qt::Key_Tab, Qt::NoModifier, QString());
    ASSERT_TRUE(f.waitFocus(2));
    EXPECT_EQ(f.b->Value().toDouble(), 4322.0);
    // Tab commits it, and the display text regains the thousands dot.
    EXPECT_EQ(f.b->Text(), QStringLiteral("4.322,000"));
}

// A disabled box is drawn as the platform draws a disabled edit box, on the button face
// with its text greyed, whatever its BackStyle; enabled again, it shows its colours.
TEST(zebText, DisabledBoxShowsTheButtonFaceAndGreyText)
{
    for (const char *backStyle : {"0", "1"}) {
        SCOPED_TRACE(backStyle);
        TextBoxForm f;
        ASSERT_TRUE(f.openWith(prop("BackStyle", backStyle) + prop("BackColor", "0x00FFFFFF")
                               + prop("ForeColor", "0x00000080") + prop("Text", "ROSSI")));
        zebText *t = f.b;
        // Platform colours. The test needs the button face to differ from the white BackColor.
        const QColor face = t->screenColor(SysColor::ButtonFace);
        const QColor grey = t->screenColor(SysColor::GrayText);
        ASSERT_NE(face, QColor(Qt::white));
        // Its drawn surface inside the border, and the colours of its text.
        auto surface = [t] { return t->grab().toImage().pixelColor(t->width() - 4, t->height() / 2); };
        auto text = [t] { return t->editBox()->palette().color(QPalette::Text); };
        // Disabled, then enabled, then disabled again, so the colours must change correctly both
        // ways.
        for (bool enabled : {false, true, false}) {
            SCOPED_TRACE(enabled);
            t->setEnabled(enabled);
            // The surface is sampled 4 pixels in from the right edge at mid-height, inside the
            // border.
            EXPECT_EQ(surface(), enabled ? t->screenColor(t->surfaceColor()) : face);
            EXPECT_EQ(t->editBox()->palette().color(QPalette::Base), enabled ? surface() : face);
            // ForeColor 0x00000080 shows as QColor(128, 0, 0). While disabled, the platform grey
            // replaces it.
            EXPECT_EQ(text(), enabled ? QColor(128, 0, 0) : grey);
        }
    }
}
