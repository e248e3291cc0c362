/*
 * Reads and writes form definitions as XML with Qt's stream reader and writer. read() resets the
 * definition and checks that the root is <form>. readChildren and readControl then recurse through
 * <property> and <control> elements, sharing a Count that bounds the total number of controls and
 * the nesting depth. Any problem is raised on the reader, which stops the walk, and is reported
 * with its line. write() drives a Writer that lays out the canonical text itself: it indents with
 * character data, orders the form's properties with formOrder, and writes each control's
 * properties in the order its bag holds them.
 */
#include "controls/form/FormDefinition.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <iterator>

namespace {

bool boolAttr(const QXmlStreamAttributes &a, const char *name)
{
    // Only "True", in any case, is true; a missing attribute or any other text reads as false.
    return a.value(QLatin1String(name)).toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Reads one <property> element (the reader stands on its start).
void readProperty(QXmlStreamReader &xml, PropertyBag &bag)
{
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    // The property's start line is stored with its value, so later reports can point at it.
    const int line = int(xml.lineNumber());
    QString text;
    QVariant value;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::Characters) {
            // Text is appended across Characters tokens, since the reader may hand one run of text
            // over in pieces.
            text += xml.text();
        } else if (t == QXmlStreamReader::StartElement && xml.name() == QLatin1String("font")) {
            const QXmlStreamAttributes a = xml.attributes();
            FontSpec f;
            f.name = a.value(QLatin1String("name")).toString();
            f.size = a.value(QLatin1String("size")).toDouble();
            f.bold = boolAttr(a, "bold");
            f.italic = boolAttr(a, "italic");
            f.underline = boolAttr(a, "underline");
            f.strikethrough = boolAttr(a, "strikethrough");
            // A <font> child makes the value a FontSpec, and any text beside it is then ignored.
            value = QVariant::fromValue(f);
            // Leaves the reader on </font>, so the loop's next token belongs to the property
            // itself.
            xml.skipCurrentElement();
        } else if (t == QXmlStreamReader::StartElement) {
            xml.raiseError(QStringLiteral("elemento <%1> inatteso nella proprietà \"%2\"")
                               .arg(xml.name().toString(), name));
            return;
        } else if (t == QXmlStreamReader::EndElement) {
            // Any EndElement reached here is </property>: <font> is skipped whole, and any other
            // child has already returned.
            break;
        }
    }
    if (name.isEmpty()) {
        xml.raiseError(QStringLiteral("proprietà senza nome"));
        return;
    }
    // Without a font the value is the text, possibly empty, so <property name="X"/> stores an
    // empty string.
    bag.setValue(name, value.isValid() ? value : QVariant(text), line);
}

// The controls read so far and the nesting of the one being read, against the limits.
struct Count
{
    int controls = 0;
    // The nesting of the control being read: 0 while the form's direct children are checked.
    int depth = 0;
};

// Declared ahead because readChildren and readControl call each other.
void readControl(QXmlStreamReader &xml, ControlNode &node, Count &count);

// Reads the <property> and <control> children of the current element.
void readChildren(QXmlStreamReader &xml, PropertyBag &bag, QList<ControlNode> &controls, Count &count)
{
    // Returns false at the current element's end tag or on an error, so the loop ends at the
    // parent's closing tag.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("property")) {
            readProperty(xml, bag);
        } else if (xml.name() == QLatin1String("control")) {
            // Counted before the check, so with kMaxControls at 1000 the 1001st control is
            // refused.
            if (++count.controls > FormDefinition::kMaxControls) {
                xml.raiseError(QStringLiteral("la definizione ha più di %1 controlli").arg(QLocale(QLocale::Italian).toString(FormDefinition::kMaxControls)));
                return;
            }
            // The form's own controls are checked at depth 0, so with kMaxDepth at 20 a control at
            // the 21st level is refused.
            if (count.depth >= FormDefinition::kMaxDepth) {
                xml.raiseError(QStringLiteral("controlli annidati per più di %1 livelli").arg(FormDefinition::kMaxDepth));
                return;
            }
            ControlNode child;
            // Raised and lowered around the recursion, so siblings are checked at the same depth.
            ++count.depth;
            readControl(xml, child, count);
            --count.depth;
            controls.append(child);
        } else {
            // Does not return here: the hasError check below ends the loop.
            xml.raiseError(QStringLiteral("elemento <%1> inatteso").arg(xml.name().toString()));
        }
        if (xml.hasError())
            return;
    }
}

void readControl(QXmlStreamReader &xml, ControlNode &node, Count &count)
{
    const QXmlStreamAttributes a = xml.attributes();
    node.kind = a.value(QLatin1String("kind")).toString();
    node.name = a.value(QLatin1String("name")).toString();
    // A missing index leaves -1, which marks a control outside an array and is what the writer
    // leaves out.
    if (a.hasAttribute(QLatin1String("index"))) {
        bool ok = false;
        node.index = a.value(QLatin1String("index")).toInt(&ok);
        // Refuses both non-numbers and negatives, so index="a" and index="-1" both fail, keeping
        // -1 for "no index".
        if (!ok || node.index < 0) {
            xml.raiseError(QStringLiteral("indice non valido del controllo \"%1\"").arg(node.name));
            return;
        }
    }
    if (node.kind.isEmpty() || node.name.isEmpty()) {
        xml.raiseError(QStringLiteral("controllo senza tipo o senza nome"));
        return;
    }
    readChildren(xml, node.properties, node.children, count);
}

// The reader's error in Italian: ours as raised, the XML reader's own by its kind.
QString errorText(const QXmlStreamReader &xml)
{
    switch (xml.error()) {
    // Every error raised in this file is a CustomError, so its Italian text passes through
    // unchanged.
    case QXmlStreamReader::CustomError:
        return xml.errorString();
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("il file finisce prima della fine della definizione");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("elemento inatteso");
    default:
        // Only the column is given here, because read() puts the line in front of every message.
        return QStringLiteral("testo XML non valido (colonna %1)").arg(xml.columnNumber());
    }
}

// The form's own keys come first in this order, any other after them by name.
const char *const kFormKeyOrder[] = {"Caption", "Width", "Height", "BackColor", "ForeColor", "Font"};

// Known keys are gathered key by key and matched without regard to case, so they follow
// kFormKeyOrder whatever the bag's order, and "caption" sorts as Caption while keeping its own
// spelling. Other keys are sorted by name ignoring case; the stable sort keeps names that differ
// only in case in bag order.
QList<PropertyBag::Entry> formOrder(const PropertyBag &bag)
{
    QList<PropertyBag::Entry> known, others;
    for (const char *key : kFormKeyOrder)
        for (const PropertyBag::Entry &e : bag.entries())
            if (e.name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                known << e;
    for (const PropertyBag::Entry &e : bag.entries())
        if (std::none_of(std::begin(kFormKeyOrder), std::end(kFormKeyOrder), [&](const char *key) {
                return e.name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
            }))
            others << e;
    std::stable_sort(others.begin(), others.end(), [](const PropertyBag::Entry &a, const PropertyBag::Entry &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return known + others;
}

class Writer
{
public:
    explicit Writer(QByteArray *out) : m_xml(out) {}

    void form(const FormDefinition &def)
    {
        // Autoformatting is off, so every line break and indent comes from newLine; the first one
        // follows the XML declaration.
        m_xml.writeStartDocument();
        newLine();
        m_xml.writeStartElement(QStringLiteral("form"));
        m_xml.writeAttribute(QStringLiteral("name"), def.name);
        // Raised before the children, so each of their lines is indented two spaces deeper.
        ++m_depth;
        properties(formOrder(def.properties));
        for (const ControlNode &c : def.controls)
            control(c);
        --m_depth;
        // Every child begins with newLine, so the closing tag needs its own line only when there
        // are children; otherwise writeEndElement gives "<form .../>".
        endElement(!def.properties.isEmpty() || !def.controls.isEmpty());
        // Ends the file with a line feed at depth 0.
        newLine();
    }

private:
    void newLine()
    {
        // For example, depth 2 gives a line feed followed by four spaces.
        m_xml.writeCharacters(QStringLiteral("\n") + QString(2 * m_depth, QLatin1Char(' ')));
    }
    // Closes an element on a line of its own, or as "<x .../>" when it is empty.
    void endElement(bool hasChildren)
    {
        if (hasChildren)
            newLine();
        m_xml.writeEndElement();
    }

    void control(const ControlNode &node)
    {
        newLine();
        m_xml.writeStartElement(QStringLiteral("control"));
        m_xml.writeAttribute(QStringLiteral("kind"), node.kind);
        m_xml.writeAttribute(QStringLiteral("name"), node.name);
        if (node.index >= 0)
            m_xml.writeAttribute(QStringLiteral("index"), QString::number(node.index));
        ++m_depth;
        // Written in the bag's order, unlike the form's own properties, which go through
        // formOrder.
        properties(node.properties.entries());
        for (const ControlNode &child : node.children)
            control(child);
        --m_depth;
        endElement(!node.properties.isEmpty() || !node.children.isEmpty());
    }

    void properties(const QList<PropertyBag::Entry> &entries)
    {
        for (const PropertyBag::Entry &e : entries) {
            newLine();
            m_xml.writeStartElement(QStringLiteral("property"));
            m_xml.writeAttribute(QStringLiteral("name"), e.name);
            // Fonts are recognised by their stored type; every other value is written through
            // QVariant::toString().
            if (e.value.metaType() == QMetaType::fromType<FontSpec>())
                font(e.value.value<FontSpec>());
            else
                text(e.value.toString());
            m_xml.writeEndElement();
        }
    }

    // A carriage return as "&#13;": a reader turns a literal one into a line feed.
    void text(const QString &value)
    {
        // "a\r\nb" splits into "a" and "\nb", which are written as a, &#13;, and then the line
        // feed with b.
        const QStringList parts = value.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                m_xml.writeEntityReference(QStringLiteral("#13"));
            // Empty parts write nothing, so a lone "\r" gives just the reference.
            if (!parts[i].isEmpty())
                m_xml.writeCharacters(parts[i]);
        }
    }

    void font(const FontSpec &f)
    {
        m_xml.writeEmptyElement(QStringLiteral("font"));
        m_xml.writeAttribute(QStringLiteral("name"), f.name);
        // 'g' with 10 significant digits writes 8.25 as "8.25", not with the binary noise of a
        // double.
        m_xml.writeAttribute(QStringLiteral("size"), QString::number(f.size, 'g', 10));
        m_xml.writeAttribute(QStringLiteral("bold"), PropertyBag::boolText(f.bold));
        m_xml.writeAttribute(QStringLiteral("italic"), PropertyBag::boolText(f.italic));
        m_xml.writeAttribute(QStringLiteral("underline"), PropertyBag::boolText(f.underline));
        m_xml.writeAttribute(QStringLiteral("strikethrough"), PropertyBag::boolText(f.strikethrough));
    }

    QXmlStreamWriter m_xml;
    int m_depth = 0;
};

} // namespace

bool FormDefinition::read(const QByteArray &data, QString *error)
{
    *this = FormDefinition();
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("form"))
            xml.raiseError(QStringLiteral("non è una definizione di form"));
        else {
            name = xml.attributes().value(QLatin1String("name")).toString();
            Count count;
            readChildren(xml, properties, controls, count);
        }
    } else if (!xml.hasError()) {
        xml.raiseError(QStringLiteral("definizione di form vuota"));
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("riga %1: %2").arg(xml.lineNumber()).arg(errorText(xml));
        return false;
    }
    return true;
}

QByteArray FormDefinition::write() const
{
    QByteArray out;
    // A temporary Writer fills `out` before the call returns.
    Writer(&out).form(*this);
    return out;
}
