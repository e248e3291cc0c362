#pragma once

#include "controls/zebCombo/ComboControl.h"

#include <QPixmap>

#include <functional>

// The image combo: a drop-down list whose entries each have a key (unique in the
// list), a text, a tag and a picture, an index into the image list the form gives
// it (0: no picture). Entries are numbered from 0 in the order added.
//
// Click is raised only when the user chooses an entry (mouse, arrow keys), never
// for an entry selected by code. KeyPress carries every typed character (Enter 13
// included) before the list acts on it; a handler that sets it to 0 drops the key.
class ImageCombo : public ComboControl
{
    Q_OBJECT
public:
    using ImageList = std::function<QPixmap(int)>;

    explicit ImageCombo(QWidget *parent = nullptr);

    void setBackColor(OleColor c);
    // Pictures by number; the entries already listed take theirs again.
    void setImageList(ImageList images);

    // Appends an entry; -1, adding nothing, when the key is taken.
    int addItem(const QString &key, const QString &text, const QString &tag = {}, int picture = 0);
    // Removes every entry and empties the text.
    void clear();
    int count() const;
    // The entry with the key (case counts), -1 when none.
    int findKey(const QString &key) const;
    QString key(int index) const;
    QString text(int index) const;
    QString tag(int index) const;
    void setTag(int index, const QString &tag);
    int picture(int index) const;
    void setPicture(int index, int picture);

    // The selected entry, -1 when none.
    int selectedIndex() const;
    // "" when no entry is selected.
    QString selectedKey() const;
    QString selectedTag() const;
    // Selects an entry by code (-1: none, which empties the text); no Click.
    void setSelectedIndex(int index);

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Click();
    void KeyPress(int &KeyAscii);

protected:
    int keyTyped(int keyAscii) override;

private:
    QPixmap pixmapOf(int picture) const;

    ImageList m_images;
    int m_quietSelect = 0;
};
