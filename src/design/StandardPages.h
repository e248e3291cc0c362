#pragma once

#include "controls/form/PropertyPage.h"
#include "controls/form/StoredValues.h"

#include <QHash>
#include <functional>

class QColorDialog;
class QComboBox;
class QFontDialog;

// The designer's standard pages: the font and colour properties of a control kind,
// edited with Qt's font and colour dialogs laid into the page. Only the properties
// the user edits are written, into every selected control, through its setters.
template<class Value>
struct StoredProperty
{
    QString name;
    std::function<Value(Control *)> get;
    std::function<void(Control *, const Value &)> set;
};
using FontProperty = StoredProperty<FontSpec>;
using ColorProperty = StoredProperty<OleColor>;

// The font and colour properties of `kind`, in the order the pages list them.
QList<FontProperty> fontProperties(const QString &kind);
QList<ColorProperty> colorProperties(const QString &kind);

// The font of the dialog as a stored font; `was` keeps its face name when the dialog
// shows the face that name maps to, and its size when the dialog rounded it.
FontSpec fontSpecOf(const QFont &font, const FontSpec &was);

// What both standard pages share: the list "Proprietà:" above an editor, the values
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
    // The value the editor now shows for the property chosen.
    Value current() const;
    // The editor changed the chosen property to `v`.
    void edited(const Value &v);

private:
    void showProperty();
    QList<StoredProperty<Value>> m_properties;
    QHash<QString, Value> m_edited;
    bool m_loading = false;
};

class StandardFont : public StandardPage<FontSpec>
{
    Q_OBJECT
public:
    explicit StandardFont(const QList<FontProperty> &properties, QWidget *parent = nullptr);
    QFontDialog *dialog = nullptr;

protected:
    void showValue(const FontSpec &v) override;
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
