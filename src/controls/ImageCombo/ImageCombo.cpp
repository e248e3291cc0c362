/*
 * Builds the image combo on ComboControl's combo box, keeping each entry's key, tag and picture
 * number in item data roles beside its text. Pictures become icons through the ImageList callback,
 * both when an entry's picture is set and when a new list is given. m_quietSelect counts the
 * selections code has in progress; while it is above zero the activated handler raises no Click.
 * initProperties and readProperties both finish with applyLoaded.
 */
#include "controls/ImageCombo/ImageCombo.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"

#include <QComboBox>
#include <QIcon>

QUV_REGISTER_CONTROL(ImageCombo)

namespace {

// Roles above Qt::UserRole keep this data apart from the text and icon roles the combo itself
// uses.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 2;
constexpr int PictureRole = Qt::UserRole + 3;

} // namespace

ImageCombo::ImageCombo(QWidget *parent)
    : ComboControl(false, parent)
{
    // Icons are drawn at 16 by 16 pixels, whatever size the image list's pixmaps have.
    cmb()->setIconSize(QSize(16, 16));
    connect(cmb(), &QComboBox::activated, this, [this] {
        if (!m_quietSelect)
            emit Click();
    });
}

void ImageCombo::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    applyColors(c, c);
}

void ImageCombo::setImageList(ImageList images)
{
    m_images = std::move(images);
    for (int i = 0; i < cmb()->count(); ++i)
        cmb()->setItemIcon(i, QIcon(pixmapOf(picture(i))));
}

QPixmap ImageCombo::pixmapOf(int picture) const
{
    // A picture of 0 or less, or no image list yet, gives a null pixmap, which leaves the entry
    // without an icon.
    return picture > 0 && m_images ? m_images(picture) : QPixmap();
}

int ImageCombo::addItem(const QString &key, const QString &text, const QString &tag, int picture)
{
    // findKey is a linear, case-sensitive scan, so adding n entries one by one costs on the order
    // of n squared comparisons.
    if (findKey(key) >= 0)
        return -1;
    const int index = cmb()->count();
    insertEntry(index, text, index);
    cmb()->setItemData(index, key, KeyRole);
    cmb()->setItemData(index, tag, TagRole);
    setPicture(index, picture);
    return index;
}

void ImageCombo::clear()
{
    // The counter is raised around the clear so any selection signal it causes is taken for
    // code's, not the user's.
    ++m_quietSelect;
    cmb()->clear();
    cmb()->setCurrentIndex(-1);
    --m_quietSelect;
}

int ImageCombo::count() const
{
    return cmb()->count();
}

int ImageCombo::findKey(const QString &key) const
{
    for (int i = 0; i < cmb()->count(); ++i)
        if (cmb()->itemData(i, KeyRole).toString() == key)
            return i;
    return -1;
}

QString ImageCombo::key(int index) const
{
    // An out-of-range index, -1 included, reads invalid data, which converts to an empty string;
    // selectedKey and selectedTag rely on this.
    return cmb()->itemData(index, KeyRole).toString();
}

QString ImageCombo::text(int index) const
{
    return index >= 0 && index < cmb()->count() ? cmb()->itemText(index) : QString();
}

QString ImageCombo::tag(int index) const
{
    return cmb()->itemData(index, TagRole).toString();
}

void ImageCombo::setTag(int index, const QString &tag)
{
    // Indexes out of range are ignored.
    if (index >= 0 && index < count())
        cmb()->setItemData(index, tag, TagRole);
}

int ImageCombo::picture(int index) const
{
    return cmb()->itemData(index, PictureRole).toInt();
}

void ImageCombo::setPicture(int index, int picture)
{
    if (index < 0 || index >= cmb()->count())
        return;
    cmb()->setItemData(index, picture, PictureRole);
    // The icon is rebuilt at once, and setImageList later rebuilds every entry's icon from the
    // stored numbers.
    cmb()->setItemIcon(index, QIcon(pixmapOf(picture)));
}

int ImageCombo::selectedIndex() const
{
    return cmb()->currentIndex();
}

QString ImageCombo::selectedKey() const
{
    return key(selectedIndex());
}

QString ImageCombo::selectedTag() const
{
    return tag(selectedIndex());
}

void ImageCombo::setSelectedIndex(int index)
{
    // A counter rather than a flag, so nested code selections stay quiet until the outermost one
    // ends.
    ++m_quietSelect;
    select(index);
    --m_quietSelect;
}

int ImageCombo::keyTyped(int keyAscii)
{
    // Handlers rewrite the code through the signal's int reference, and the value they leave is
    // what ComboControl acts on.
    int key = keyAscii;
    emit KeyPress(key);
    return key;
}

void ImageCombo::initProperties()
{
    m_font = ambientFont();
    applyLoaded();
}

void ImageCombo::readProperties(const PropertyBag &bag)
{
    // These defaults match those in writeProperties.
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_foreColor = bag.read("ForeColor", SysColor::WindowText);
    m_enabled = bag.read("Enabled", true);
    m_font = bag.read("Font", ambientFont());
    m_locked = bag.read("Locked", false);
    applyLoaded();
}

void ImageCombo::writeProperties(PropertyBag &bag) const
{
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("ForeColor", m_foreColor, SysColor::WindowText);
    bag.write("Enabled", m_enabled, true);
    bag.write("Font", m_font, ambientFont());
    bag.write("Locked", m_locked, false);
}
