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
struct FontProperty
{
    QString name;
    std::function<FontSpec(Control *)> get;
    std::function<void(Control *, const FontSpec &)> set;
};

struct ColorProperty
{
    QString name;
    std::function<OleColor(Control *)> get;
    std::function<void(Control *, OleColor)> set;
};

// The font and colour properties of `kind`, in the order the pages list them.
QList<FontProperty> fontProperties(const QString &kind);
QList<ColorProperty> colorProperties(const QString &kind);

// The font of the dialog as a stored font; `was` keeps its face name when the dialog
// shows the face that name maps to, and its size when the dialog rounded it.
FontSpec fontSpecOf(const QFont &font, const FontSpec &was);

class StandardFont : public PropertyPage
{
    Q_OBJECT
public:
    StandardFont(const QList<FontProperty> &properties, QWidget *parent = nullptr);

    void SelectionChanged() override;
    void ApplyChanges() override;

    QComboBox *cmbProperty = nullptr;
    QFontDialog *dialog = nullptr;

private:
    void showProperty();
    QList<FontProperty> m_properties;
    QHash<QString, FontSpec> m_edited;
    bool m_loading = false;
};

class StandardColor : public PropertyPage
{
    Q_OBJECT
public:
    StandardColor(const QList<ColorProperty> &properties, QWidget *parent = nullptr);

    void SelectionChanged() override;
    void ApplyChanges() override;

    QComboBox *cmbProperty = nullptr;
    QColorDialog *dialog = nullptr;

private:
    void showProperty();
    QList<ColorProperty> m_properties;
    QHash<QString, OleColor> m_edited;
    bool m_loading = false;
};
