#include "controls/form/FormDefinition.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

bool boolAttr(const QXmlStreamAttributes &a, const char *name)
{
    return a.value(QLatin1String(name)).toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Reads one <property> element (the reader stands on its start).
void readProperty(QXmlStreamReader &xml, PropertyBag &bag)
{
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    QString text;
    QVariant value;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::Characters) {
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
            value = QVariant::fromValue(f);
            xml.skipCurrentElement();
        } else if (t == QXmlStreamReader::StartElement) {
            xml.raiseError(QStringLiteral("unexpected element <%1> in property \"%2\"")
                               .arg(xml.name().toString(), name));
            return;
        } else if (t == QXmlStreamReader::EndElement) {
            break;
        }
    }
    if (name.isEmpty()) {
        xml.raiseError(QStringLiteral("property without a name"));
        return;
    }
    bag.setValue(name, value.isValid() ? value : QVariant(text));
}

void readControl(QXmlStreamReader &xml, ControlNode &node);

// Reads the <property> and <control> children of the current element.
void readChildren(QXmlStreamReader &xml, PropertyBag &bag, QList<ControlNode> &controls)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("property")) {
            readProperty(xml, bag);
        } else if (xml.name() == QLatin1String("control")) {
            ControlNode child;
            readControl(xml, child);
            controls.append(child);
        } else {
            xml.raiseError(QStringLiteral("unexpected element <%1>").arg(xml.name().toString()));
        }
        if (xml.hasError())
            return;
    }
}

void readControl(QXmlStreamReader &xml, ControlNode &node)
{
    const QXmlStreamAttributes a = xml.attributes();
    node.kind = a.value(QLatin1String("kind")).toString();
    node.name = a.value(QLatin1String("name")).toString();
    if (a.hasAttribute(QLatin1String("index"))) {
        bool ok = false;
        node.index = a.value(QLatin1String("index")).toInt(&ok);
        if (!ok || node.index < 0) {
            xml.raiseError(QStringLiteral("bad index of control \"%1\"").arg(node.name));
            return;
        }
    }
    if (node.kind.isEmpty() || node.name.isEmpty()) {
        xml.raiseError(QStringLiteral("control without kind or name"));
        return;
    }
    readChildren(xml, node.properties, node.children);
}

void writeProperties(QXmlStreamWriter &xml, const PropertyBag &bag)
{
    for (const PropertyBag::Entry &e : bag.entries()) {
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), e.name);
        if (e.value.metaType() == QMetaType::fromType<FontSpec>()) {
            const FontSpec f = e.value.value<FontSpec>();
            xml.writeEmptyElement(QStringLiteral("font"));
            xml.writeAttribute(QStringLiteral("name"), f.name);
            xml.writeAttribute(QStringLiteral("size"), QString::number(f.size, 'g', 10));
            xml.writeAttribute(QStringLiteral("bold"), PropertyBag::boolText(f.bold));
            xml.writeAttribute(QStringLiteral("italic"), PropertyBag::boolText(f.italic));
            xml.writeAttribute(QStringLiteral("underline"), PropertyBag::boolText(f.underline));
            xml.writeAttribute(QStringLiteral("strikethrough"), PropertyBag::boolText(f.strikethrough));
        } else {
            xml.writeCharacters(e.value.toString());
        }
        xml.writeEndElement();
    }
}

void writeControl(QXmlStreamWriter &xml, const ControlNode &node)
{
    xml.writeStartElement(QStringLiteral("control"));
    xml.writeAttribute(QStringLiteral("kind"), node.kind);
    xml.writeAttribute(QStringLiteral("name"), node.name);
    if (node.index >= 0)
        xml.writeAttribute(QStringLiteral("index"), QString::number(node.index));
    writeProperties(xml, node.properties);
    for (const ControlNode &child : node.children)
        writeControl(xml, child);
    xml.writeEndElement();
}

} // namespace

bool FormDefinition::read(const QByteArray &data, QString *error)
{
    *this = FormDefinition();
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("form"))
            xml.raiseError(QStringLiteral("not a form definition"));
        else {
            name = xml.attributes().value(QLatin1String("name")).toString();
            readChildren(xml, properties, controls);
        }
    } else if (!xml.hasError()) {
        xml.raiseError(QStringLiteral("empty form definition"));
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

QByteArray FormDefinition::write() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("form"));
    xml.writeAttribute(QStringLiteral("name"), name);
    writeProperties(xml, properties);
    for (const ControlNode &c : controls)
        writeControl(xml, c);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
