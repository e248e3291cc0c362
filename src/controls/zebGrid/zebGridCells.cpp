// Cell typing of zebGrid: cell text to typed value and back, by the column's FieldType;
// unit cells through the unit picker's Value4Text and Text4Value.

#include "controls/zebGrid/zebGrid.h"

#include "controls/comboKgt/comboKgt.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebText/TextFormats.h"
#include "platform/text/Currency.h"
#include "platform/text/ItalianFormat.h"

#include <QDate>
#include <QLocale>

namespace {

bool isEmptyValue(const QVariant &v)
{
    return v.isNull() || !v.isValid() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// A number held by a typed value; a text counts when it reads as an Italian number.
std::optional<double> numberOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    if (v.metaType().id() == QMetaType::QString)
        return italian::parseNumber(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A date mask written with "d", "m" and "y" (as "dd/mm/yyyy") in Qt's letters.
QString qtDateFormat(const QString &mask)
{
    QString out = mask;
    out.replace(QLatin1Char('m'), QLatin1Char('M'));
    return out;
}

// A double as text without grouping, with a decimal comma ("1234,5").
QString plainNumber(double v)
{
    QString text = QString::number(v, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text.replace(QLatin1Char('e'), QLatin1Char('E'));
}

} // namespace

QVariant zebGrid::getCellValue(int r, int c) const
{
    const QString text = m_hfg->TextMatrix(r, c);
    switch (columnType(c)) {
    case 0:
        return text.isEmpty() ? QVariant() : QVariant(text);
    case 1: {
        if (text.isEmpty())
            return QVariant();
        const QDate date = italian::parseDate(text);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case 5:
        return QVariant::fromValue(short(comboKgt::Value4Text(text)));
    default: {
        QString plain = text;
        plain.remove(QLatin1Char('.'));
        return textformat::leadingNumber(plain).toDouble();
    }
    }
}

void zebGrid::setCellValue(int r, int c, const QVariant &value)
{
    const Column d = ColumnHeader(c);
    const int type = d ? d->FieldType : 0;
    const QString mask = d ? d->FieldFormat : QString();
    QString text;
    if (type == 5) {
        text = comboKgt::Text4Value(value);
    } else if (isEmptyValue(value)) {
        text.clear();
    } else if (type == 1) {
        const QDate date = value.metaType().id() == QMetaType::QString ? italian::parseDate(value.toString())
                                                                     : value.toDate();
        text = !date.isValid() ? value.toString()
               : mask.isEmpty() ? italian::formatDate(date)
                                : QLocale(QLocale::Italian, QLocale::Italy).toString(date, qtDateFormat(mask));
    } else if (value.metaType().id() == QMetaType::QDate) {
        text = italian::formatDate(value.toDate());
    } else if (const std::optional<double> number = numberOf(value);
               number && (value.metaType().id() != QMetaType::QString || !mask.isEmpty())) {
        text = mask.isEmpty() ? plainNumber(*number) : textformat::formatNumber(*number, mask);
    } else {
        text = value.toString();
    }
    m_hfg->setTextMatrix(r, c, text);
}
