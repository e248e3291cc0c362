/*
 * Looks up rows of the Comuni table joined to Province in a combo box. Each entry's data is a
 * code: province number times 1000 plus the Comuni number. letValue loads the single entry for two
 * numbers, and findComune lists every name starting with typed text. Match settles a changed entry
 * and may schedule the list to drop down. m_comDetails runs parallel to the entries and holds four
 * extra fields per row for detail().
 */
#include "controls/comboCom/comboCom.h"

#include "app/core/DbClass.h"
#include "app/core/Messages.h"
#include "app/core/NullValues.h"
#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FocusArbiter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

QUV_REGISTER_CONTROL(comboCom)

namespace {

const QString JoinFrom = QStringLiteral(
    "FROM Comuni INNER JOIN Province ON Comuni.PrvIstat = Province.PrvIstat ");

// A whole number from a code; nothing for null or a text that is no number.
std::optional<qint64> wholeNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Beyond 9e15 a double stops holding every whole number, so such values count as none. Within
    // that range the value is rounded, e.g. 12.6 gives 13.
    if (!ok || !std::isfinite(d) || std::abs(d) > 9e15)
        return std::nullopt;
    return qint64(std::nearbyint(d));
}

} // namespace

comboCom::comboCom(QWidget *parent)
    : ComboControl(true, parent), m_timer1(new QTimer(this))
{
    m_timer1->setSingleShot(true);
    // Single-shot delay before the list drops; dropDownPending reports it is still waiting.
    m_timer1->setInterval(100);
    connect(m_timer1, &QTimer::timeout, this, &comboCom::dropDown);
    connect(this, &Control::GotFocus, this, [this] {
        // Back in a name the focus left unchecked: it is still being typed.
        if (!ui::FocusArbiter::instance().editInProgress(this))
            m_textChanged = false;
        if (m_backStyle == 0)
            showColors(true);
    });
    connect(this, &Control::LostFocus, this, [this] {
        if (m_backStyle == 0)
            showColors(false);
    });
}

void comboCom::showColors(bool focused)
{
    // BackStyle 1 always shows the own color. BackStyle 0 shows it only while focused and the
    // container's color otherwise.
    const OleColor own = focused || m_backStyle == 1 ? m_backColor : containerBackColor();
    applyColors(own, own);
}

void comboCom::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    // With BackStyle 0 the new color waits for the next focus.
    if (m_backStyle == 1)
        applyColors(c, c);
}

void comboCom::setBackStyle(int style)
{
    m_backStyle = style;
    propertyChanged(QStringLiteral("BackStyle"));
    showColors(false);
}

void comboCom::dropDown()
{
    cmb()->setCursor(Qt::ArrowCursor);
    cmb()->showPopup();
}

bool comboCom::dropDownPending() const
{
    return m_timer1->isActive();
}

QString comboCom::detail(Detail d) const
{
    const int i = cmb()->currentIndex();
    return i < 0 || i >= m_comDetails.size() ? QString() : m_comDetails.at(i).at(d);
}

int comboCom::Value() const
{
    const int i = cmb()->currentIndex();
    return i < 0 ? 0 : itemData(i);
}

int comboCom::istatProvincia() const
{
    // Code 58091 gives 58 here and 91 from istatComune.
    return Value() / 1000;
}

int comboCom::istatComune() const
{
    return Value() % 1000;
}

void comboCom::setValue(const QVariant &value)
{
    const std::optional<qint64> v = wholeNumber(value);
    // A null or non-numeric value clears the box through letValue(0, 0).
    if (!v)
        letValue(0, 0);
    else
        letValue(*v / 1000, *v % 1000);
}

void comboCom::clearList()
{
    cmb()->clear();
    m_comDetails.clear();
}

int comboCom::letValue(const QVariant &myProv, const QVariant &myCom)
{
    clearList();
    setEditText(QString());
    m_lastSearch.clear();
    int result = 0;
    const std::optional<qint64> prov = wholeNumber(myProv), com = wholeNumber(myCom);
    // Both numbers must be positive and fit their part of the code; otherwise the box stays empty
    // and 0 is returned.
    if (prov.value_or(0) > 0 && com.value_or(0) > 0 && *prov < 1000000 && *com < 1000) {
        auto rs = dbClass->quvRs(
            QStringLiteral("SELECT Comuni.ComDesc, Comuni.ComCap, Comuni.comCCIAA, Province.PrvDesc, Province.PrvSigla ")
                + JoinFrom + QStringLiteral("WHERE (Comuni.PrvIstat = ? AND Comuni.ComIstat = ?)"),
            db::LockType::ReadOnly, {*prov, *com});
        if (!rs->isOpen()) {
            showError(QString(), rs->lastError());
        } else if (!rs->eof()) {
            result = int(*prov * 1000 + *com);
            // The name found becomes the last search, so findComune on that same text runs no
            // query.
            m_lastSearch = nullToStr(rs->value(0));
            m_comDetails = {{nullToStr(rs->value(1)), nullToStr(rs->value(2)), nullToStr(rs->value(3)),
                             nullToStr(rs->value(4))}};
            insertEntry(0, m_lastSearch, result);
            select(0);
        }
    }
    // A new value, found or not, rearms the one-time required warning.
    m_requiredWarned = false;
    return result;
}

bool comboCom::findComune(const QString &text)
{
    // Repeating the last search returns false and leaves the list as it is.
    if (text == m_lastSearch)
        return false;
    clearList();
    m_lastSearch = text;
    // The typed text is a bound pattern: its "%" and "_" keep their meaning.
    auto rs = dbClass->quvRs(
        QStringLiteral("SELECT Comuni.PrvIstat, Comuni.ComIstat, Comuni.ComDesc, Comuni.ComCap, Comuni.comCCIAA, "
                       "Province.PrvDesc, Province.PrvSigla ")
            + JoinFrom + QStringLiteral("WHERE (Comuni.ComDesc LIKE ?) ORDER BY Comuni.ComDesc"),
        db::LockType::ReadOnly, {text + QLatin1Char('%')});
    if (!rs->isOpen()) {
        setEditText(text);
        return showError(QString(), rs->lastError());
    }
    if (rs->eof()) {
        setEditText(text);
        cmb()->lineEdit()->selectAll();
        msgInfo(QStringLiteral("Attenzione, Comune non trovato!"));
        cmb()->lineEdit()->selectAll(); // the box's focus changes may have dropped it
        return false;
    }
    // Counted before the loop moves the cursor. Only exactly one row counts as found; several rows
    // leave the first one selected.
    const int n = rs->recordCount();
    for (; !rs->eof(); rs->moveNext()) {
        m_comDetails.append({nullToStr(rs->value(3)), nullToStr(rs->value(4)), nullToStr(rs->value(5)),
                             nullToStr(rs->value(6))});
        insertEntry(cmb()->count(), nullToStr(rs->value(2)),
                    rs->value(0).toInt() * 1000 + rs->value(1).toInt());
    }
    select(0);
    return n == 1;
}

bool comboCom::checkRequired()
{
    if (Required <= 0)
        return true;
    // Required 2 warns on every call. Any other positive value warns once, then lets the empty
    // field pass until letValue rearms it.
    if (Required != 2 && m_requiredWarned)
        return true;
    msgInfo(MsgRequired.isEmpty() ? QStringLiteral("Attenzione, campo Comune richiesto!") : MsgRequired);
    m_requiredWarned = true;
    return false;
}

bool comboCom::Match(bool &Modificato)
{
    Modificato = m_textChanged;
    const bool selected = cmb()->currentIndex() >= 0;
    if (!m_textChanged)
        return !selected && cmb()->currentText().isEmpty() ? checkRequired() : true;
    if (selected)
        return true;
    const QString t = cmb()->currentText().trimmed();
    if (t.isEmpty())
        return checkRequired();
    // An entry already in the list is taken before any query.
    if (const int i = findSorted(t, false); i >= 0) {
        select(i);
        return true;
    }
    const bool found = findComune(t);
    // With several matches and none chosen, the list opens after the timer's delay so the user can
    // pick.
    if (!found && cmb()->count() > 1)
        m_timer1->start();
    return found;
}

int comboCom::keyTyped(int keyAscii)
{
    // Codes outside 0..127 become 0, and lowercase letters are raised to capitals, e.g. 'a' (97)
    // gives 'A' (65).
    if (keyAscii < 0 || keyAscii >= 128)
        return 0;
    if (keyAscii >= 'a' && keyAscii <= 'z')
        return keyAscii - 32;
    return keyAscii;
}

void comboCom::initProperties()
{
    m_font = ambientFont();
    m_enabled = true;
    applyLoaded();
}

void comboCom::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_backStyle = bag.read("BackStyle", 1);
    m_foreColor = bag.read("ForeColor", SysColor::WindowText);
    m_enabled = bag.read("Enabled", true);
    m_font = bag.read("Font", ambientFont());
    m_locked = bag.read("Locked", false);
    MsgRequired = bag.read("MsgRequired", "");
    Required = bag.read("Required", 0);
    applyLoaded();
    // Runs after applyLoaded, so a BackStyle 0 box starts in the container's color until it gets
    // the focus.
    showColors(false);
}

void comboCom::writeProperties(PropertyBag &bag) const
{
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("BackStyle", m_backStyle, 1);
    bag.write("ForeColor", m_foreColor, SysColor::WindowText);
    bag.write("Enabled", m_enabled, true);
    bag.write("Font", m_font, ambientFont());
    bag.write("Locked", m_locked, false);
    bag.write("MsgRequired", MsgRequired, "");
    bag.write("Required", Required, 0);
}
