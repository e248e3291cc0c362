/*
 * Checks how form definitions store properties and how they are written as XML. PropertyBag holds
 * values as text, looks names up in any case and reads each value by the type of the default
 * given. It stores a value only when it differs from that default. The colour and font helpers
 * turn stored OLE colours and Windows font specs into Qt values, using a given palette for system
 * colours. FormDefinition reads a nested form and control tree from XML, writes it back in one
 * fixed layout and rejects malformed input with an error message.
 */
#include "controls/form/FormDefinition.h"
#include "controls/form/PropertyBag.h"
#include "controls/form/StoredValues.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

TEST(PropertyBag, DefaultsAreNotStoredAndMissingKeysReadAsDefault)
{
    PropertyBag bag;
    // Each write takes a value and its default; a value equal to its default, such as 5 against 5
    // or false against false, leaves no entry.
    bag.write("Spacing", 5, 5);
    bag.write("Caption", QStringLiteral("Chiudi"), "");
    bag.write("Toggle", false, false);
    // An OLE colour is compared against a system colour default, so a plain RGB value differs from
    // it and is stored.
    bag.write("ForeColor", OleColor(0xC0), SysColor::ButtonText);
    // Only the two values that differ from their defaults are kept, in the order they were
    // written.
    EXPECT_EQ(bag.names(), QStringList({"Caption", "ForeColor"}));
    EXPECT_EQ(bag.read("Spacing", 5), 5);
    EXPECT_EQ(bag.read("Toggle", true), true);
    // The stored text of a colour is 0x followed by eight hex digits, so 0xC0 becomes
    // "0x000000C0".
    EXPECT_EQ(bag.text("ForeColor"), QStringLiteral("0x000000C0"));

    // Writing the default again drops a value stored before.
    bag.write("Caption", QString(), "");
    EXPECT_EQ(bag.names(), QStringList({"ForeColor"}));
}

TEST(PropertyBag, NamesMatchInAnyCaseAndKeepTheirPlace)
{
    PropertyBag bag;
    bag.write("Alignment", 2, 0);
    bag.write("Caption", QStringLiteral("Dati"), "");
    // "caption" matches "Caption", so this write replaces the value but the name keeps its first
    // spelling and its place.
    bag.write("caption", QStringLiteral("Altro"), "");
    EXPECT_EQ(bag.names(), QStringList({"Alignment", "Caption"}));
    EXPECT_EQ(bag.read("CAPTION", ""), QStringLiteral("Altro"));
    EXPECT_EQ(bag.read("alignment", 0), 2);
}

TEST(PropertyBag, ReadsTextOfEachType)
{
    PropertyBag bag;
    bag.setValue("A", "True");
    bag.setValue("B", "false");
    // Any nonzero number reads as true, so "-1" gives true, just as "True" does in any case.
    bag.setValue("C", "-1");
    bag.setValue("N", "1935");
    // Hex text with a 0x prefix is read as a number: "0x10" gives 16.
    bag.setValue("H", "0x10");
    bag.setValue("D", "8.25");
    // Stored as text, this value reads back as the system colour ButtonFace when the default is an
    // OLE colour.
    bag.setValue("K", "0x8000000F");
    bag.setValue("Bad", "abc");
    EXPECT_TRUE(bag.read("A", false));
    EXPECT_FALSE(bag.read("B", true));
    EXPECT_TRUE(bag.read("C", false));
    EXPECT_EQ(bag.read("N", 0), 1935);
    EXPECT_EQ(bag.read("H", 0), 16);
    EXPECT_DOUBLE_EQ(bag.read("D", 0.0), 8.25);
    EXPECT_EQ(bag.read("K", OleColor()), SysColor::ButtonFace);
    // An unreadable value gives the default.
    EXPECT_EQ(bag.read("Bad", 7), 7);
    EXPECT_TRUE(bag.read("Bad", true));
    EXPECT_EQ(bag.read("Bad", SysColor::ButtonText), SysColor::ButtonText);
    EXPECT_EQ(bag.read("Bad", FontSpec()), FontSpec());
}

TEST(StoredValues, SystemColoursComeFromThePalette)
{
    // A palette is built by hand so that each system colour can be traced to the exact role it is
    // read from.
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::ButtonText, QColor(4, 5, 6));
    // GrayText comes from the Text colour of the Disabled group, not the Active one.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(7, 8, 9));
    EXPECT_EQ(toQColor(SysColor::ButtonFace, pal), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(SysColor::ButtonText, pal), QColor(4, 5, 6));
    EXPECT_EQ(toQColor(SysColor::GrayText, pal), QColor(7, 8, 9));
    // RGB values are 0x00BBGGRR.
    EXPECT_EQ(toQColor(OleColor(0x000080C0), pal), QColor(0xC0, 0x80, 0x00));
    EXPECT_EQ(fromQColor(QColor(0xC0, 0x80, 0x00)), OleColor(0x000080C0));
}

TEST(StoredValues, WindowsFacesMapToDejaVuSans)
{
    FontSpec f;
    f.name = QStringLiteral("Verdana");
    f.size = 9;
    f.bold = true;
    const QFont q = f.toQFont();
    // The face name is replaced by DejaVu Sans, while bold and the 9-point size are kept.
    EXPECT_EQ(q.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(q.bold());
    EXPECT_DOUBLE_EQ(q.pointSizeF(), 9.0);
}

TEST(FormDefinition, WritesWhatItReads)
{
    // A nested control, a font given as an element, an escaped ampersand and a control without an
    // index, all in one form.
    const QByteArray xml = R"(<form name="Prova">
  <property name="Caption">Sezione &amp; dati</property>
  <control kind="zebLabel" name="zbl" index="0">
    <property name="Top">120</property>
    <property name="Font"><font name="Verdana" size="8.25" bold="True" italic="False" underline="True" strikethrough="False"/></property>
    <control kind="zebText" name="zbt" index="3">
      <property name="DataField">codFisc</property>
    </control>
  </control>
  <control kind="hNav" name="nav"/>
</form>)";
    FormDefinition def;
    QString error;
    ASSERT_TRUE(def.read(xml, &error)) << error.toStdString();
    EXPECT_EQ(def.name, QStringLiteral("Prova"));
    EXPECT_EQ(def.properties.read("Caption", ""), QStringLiteral("Sezione & dati"));
    ASSERT_EQ(def.controls.size(), 2);
    const ControlNode &zbl = def.controls[0];
    EXPECT_EQ(zbl.index, 0);
    // A control without an index attribute reads as -1.
    EXPECT_EQ(def.controls[1].index, -1);
    const FontSpec font = zbl.properties.read("Font", FontSpec());
    EXPECT_EQ(font.name, QStringLiteral("Verdana"));
    EXPECT_TRUE(font.bold);
    EXPECT_TRUE(font.underline);
    EXPECT_FALSE(font.italic);
    ASSERT_EQ(zbl.children.size(), 1);
    EXPECT_EQ(zbl.children[0].index, 3);
    // Property names match in any case here too: "datafield" finds DataField.
    EXPECT_EQ(zbl.children[0].properties.read("datafield", ""), QStringLiteral("codFisc"));

    // Reading what was written, then writing again, must give the same bytes and the same font.
    FormDefinition again;
    ASSERT_TRUE(again.read(def.write(), &error)) << error.toStdString();
    EXPECT_EQ(again.write(), def.write());
    EXPECT_EQ(again.controls[0].properties.read("Font", FontSpec()), font);
    // The index -1 of a control without one is not written back as an attribute.
    EXPECT_FALSE(def.write().contains("index=\"-1\""));
}

TEST(FormDefinition, WritesOneCanonicalText)
{
    // The form's keys out of order, a font over three lines, odd spacing: one text out.
    const QByteArray scrambled = R"(<?xml version="1.0"?>
<form name="Prova"><property name="Font">
      <font name="Verdana" size="9.75" bold="True" italic="False" underline="False" strikethrough="False"/>
    </property><property name="Zeta">z</property><property name="BackColor">0x006F9C4E</property>
  <property name="Caption">Prova</property>
    <control kind="zebLabel" name="zbl" index="0"><property name="Top">120</property>
      <control kind="zebText" name="zbt" index="1"></control>
    </control>
  <control kind="hNav" name="nav"><property name="Caption">a &lt; b &amp; c</property></control>
</form>)";
    // The layout every write produces: an XML declaration with UTF-8, two-space indentation, one
    // property per line with the font on one line, Caption first, then BackColor, Font and Zeta,
    // empty controls self-closed and a closing newline.
    const QByteArray canonical = R"(<?xml version="1.0" encoding="UTF-8"?>
<form name="Prova">
  <property name="Caption">Prova</property>
  <property name="BackColor">0x006F9C4E</property>
  <property name="Font"><font name="Verdana" size="9.75" bold="True" italic="False" underline="False" strikethrough="False"/></property>
  <property name="Zeta">z</property>
  <control kind="zebLabel" name="zbl" index="0">
    <property name="Top">120</property>
    <control kind="zebText" name="zbt" index="1"/>
  </control>
  <control kind="hNav" name="nav">
    <property name="Caption">a &lt; b &amp; c</property>
  </control>
</form>
)";
    FormDefinition def;
    QString error;
    ASSERT_TRUE(def.read(scrambled, &error)) << error.toStdString();
    // The text in the scrambled layout comes out in the canonical one, and reading the canonical
    // text back writes it again unchanged.
    EXPECT_EQ(QString::fromUtf8(def.write()), QString::fromUtf8(canonical));
    FormDefinition again;
    ASSERT_TRUE(again.read(canonical, &error)) << error.toStdString();
    EXPECT_EQ(again.write(), canonical);
}

TEST(FormDefinition, TextValuesSurviveWritingUnchanged)
{
    // Spaces at the ends, each kind of line break, a tab, XML special characters, accented
    // letters, the CDATA terminator and an empty string must all come back exactly as written.
    const QString values[] = {
        QStringLiteral("  spazi ai lati  "),
        QStringLiteral("riga\r\nriga\nriga\rriga"),
        QStringLiteral("\ttab"),
        QStringLiteral("<&>\"'"),
        QStringLiteral("Unità è ò"),
        QStringLiteral("]]>"),
        QString(),
    };
    FormDefinition def;
    def.name = QStringLiteral("Prova");
    ControlNode node;
    node.kind = QStringLiteral("zebLabel");
    node.name = QStringLiteral("zbl");
    for (int i = 0; i < int(std::size(values)); ++i)
        node.properties.setValue(QStringLiteral("K%1").arg(i), values[i]);
    def.controls << node;

    const QByteArray xml = def.write();
    FormDefinition again;
    QString error;
    ASSERT_TRUE(again.read(xml, &error)) << error.toStdString();
    ASSERT_EQ(again.controls.size(), 1);
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(again.controls[0].properties.text(QStringLiteral("K%1").arg(i)), values[i]) << i;
    // A second write of what was read gives the same bytes as the first.
    EXPECT_EQ(again.write(), xml);
}

TEST(FormDefinition, RefusesMalformedDefinitions)
{
    // Empty input, a wrong root element, a control with no kind, an index that is not a number, a
    // property with no name and an unclosed element.
    const char *bad[] = {
        "",
        "<other/>",
        "<form><control name=\"x\"/></form>",                     // no kind
        "<form><control kind=\"zebLabel\" name=\"x\" index=\"a\"/></form>",
        "<form><property>1</property></form>",                   // property without a name
        "<form><control kind=\"zebLabel\" name=\"x\">",          // unterminated
    };
    for (const char *xml : bad) {
        FormDefinition def;
        QString error;
        // Every refusal must also give a message; a false result with an empty error fails the
        // test.
        EXPECT_FALSE(def.read(QByteArray(xml), &error)) << xml;
        EXPECT_FALSE(error.isEmpty()) << xml;
    }
}
