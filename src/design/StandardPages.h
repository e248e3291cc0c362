#pragma once

#include "controls/form/PropertyPage.h"
#include "controls/form/StoredValues.h"

#include <QHash>
#include <functional>
#include <optional>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLabel;
class QListWidget;

// The designer's standard pages: the font, colour and picture properties of a control
// kind, edited on a font page of its own, with Qt's colour dialog laid into the page,
// and with a list of the program's own pictures.
// Only what the user edits is written, into every selected control, through its
// setters: a font keeps, in each control, every part the user left alone.
template<class Value>
struct StoredProperty
{
    QString name;
    std::function<Value(Control *)> get;
    std::function<void(Control *, const Value &)> set;
};
using FontProperty = StoredProperty<FontSpec>;
using ColorProperty = StoredProperty<OleColor>;
using PictureProperty = StoredProperty<Picture>;

// The font, colour and picture properties of `kind`, in the order the pages list them.
QList<FontProperty> fontProperties(const QString &kind);
QList<ColorProperty> colorProperties(const QString &kind);
QList<PictureProperty> pictureProperties(const QString &kind);

// What the three standard pages share: the list "Proprietà:" above an editor, the values
// edited so far by property name, loading and applying.
template<class Value>
class StandardPage : public PropertyPage
{
public:
    void SelectionChanged() override;
    void ApplyChanges() override;

    QComboBox *cmbProperty = nullptr;

protected:
    StandardPage(const QString &caption, const QList<StoredProperty<Value>> &properties, QWidget *parent);
    // Lays out the list and `editor`.
    void place(QWidget *editor);
    // Shows `v` in the editor.
    virtual void showValue(const Value &v) = 0;
    // `was` with the parts named by `parts` taken from `edit`; all of it by default.
    virtual Value merged(const Value &was, const Value &edit, unsigned parts) const;
    // The value the editor now shows for the property chosen.
    Value current() const;
    // The editor changed the chosen property to `v` in the parts named by `parts`.
    void edited(const Value &v, unsigned parts = ~0u);
    // True while the editor shows a loaded value.
    bool loading() const { return m_loading; }

private:
    struct Edit
    {
        Value value;
        unsigned parts = 0;
    };
    void showProperty();
    QList<StoredProperty<Value>> m_properties;
    QHash<QString, Edit> m_edited;
    bool m_loading = false;
};

// Face, style, size, underline and strike-out, each shown as stored: the face by
// its stored name, with the face that draws it when another stands in.
class StandardFont : public StandardPage<FontSpec>
{
    Q_OBJECT
public:
    explicit StandardFont(const QList<FontProperty> &properties, QWidget *parent = nullptr);

    enum Part : unsigned { Face = 1, Size = 2, Bold = 4, Italic = 8, Underline = 16, Strikethrough = 32 };

    QComboBox *cmbFace = nullptr;  // editable: any stored name
    QComboBox *cmbStyle = nullptr; // "Normale", "Corsivo", "Grassetto", "Grassetto corsivo"
    QComboBox *cmbSize = nullptr;  // editable, in points ("9,75")
    QCheckBox *chkUnderline = nullptr;
    QCheckBox *chkStrikethrough = nullptr;
    QLabel *lblDrawnWith = nullptr;
    QLabel *lblSizeError = nullptr; // shown while the size in the box is refused
    QLabel *lblSample = nullptr;    // clips a large font to its own room

    // A size shown outside kMinFontSize to kMaxFontSize, or not a number, typed or
    // loaded alike.
    QString refusal() const override;

protected:
    void showValue(const FontSpec &v) override;
    FontSpec merged(const FontSpec &was, const FontSpec &edit, unsigned parts) const override;

private:
    // The size in `text`, or none with the red line shown.
    std::optional<double> showSizeRefusal(const QString &text);
    void showSample(const FontSpec &f);
    bool m_badSize = false;
};

class StandardColor : public StandardPage<OleColor>
{
    Q_OBJECT
public:
    explicit StandardColor(const QList<ColorProperty> &properties, QWidget *parent = nullptr);
    QColorDialog *dialog = nullptr;

protected:
    void showValue(const OleColor &v) override;
};

// A picture chosen among the program's own (pictures::catalogue()), or none.
class StandardPicture : public StandardPage<Picture>
{
    Q_OBJECT
public:
    explicit StandardPicture(const QList<PictureProperty> &properties, QWidget *parent = nullptr);

    QListWidget *lstPictures = nullptr; // "(nessuna)" first, then the pictures by name
    QLabel *lblPath = nullptr;

protected:
    void showValue(const Picture &v) override;

private:
    void showPath(const Picture &v);
};
