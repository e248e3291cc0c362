#pragma once

#include "controls/form/PropertyBag.h"
#include "controls/form/StoredValues.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Control;
class QWidget;
struct ControlNode;
struct FormDefinition;

// Hosts the controls of one form: builds them from the form's definition, keeps
// them by name and index, gives them the ambient settings and the user mode,
// orders their Tab stops by TabIndex, docks the aligned ones, and writes the
// definition back.
//
// A form's code owns one host on its widget and reaches its controls by name:
//     class SezAnag : public QWidget {
//         FormHost m_host{this};
//         zebText *zbt(int i) const { return m_host.control<zebText>("zbt", i); }
//         ...
//     SezAnag::SezAnag() { m_host.load(":/forms/SezAnag.form"); ... }
// Definitions are Qt resources of the form's library, so a definition saved by the
// design tool takes effect at the next build.
class FormHost : public QObject
{
    Q_OBJECT
public:
    // `userMode` is true at run time and false in the design tool.
    explicit FormHost(QWidget *form, bool userMode = true);
    ~FormHost() override;

    QWidget *form() const { return m_form; }
    bool userMode() const { return m_userMode; }

    // Builds the controls of a definition (a resource path or the XML itself).
    // On failure nothing is kept and error() says why.
    bool load(const QString &path);
    bool loadXml(const QByteArray &xml);
    bool build(const FormDefinition &definition);
    QString error() const { return m_error; }
    // Whether load(path) would build the definition, found without building it; when
    // not, `error` says why as load() does.
    static bool check(const QString &path, QString *error);

    // A stored setting of the definition, of a control or of the form itself, that
    // the load could not take as it stands: a key nobody knows or a value nobody can
    // read (the default went in its place; saving leaves them out), a value out of
    // its range (taken as read), or one beyond the bounds of its read (taken as the
    // nearest bound, and saved so). Collected by a design-time load.
    struct DroppedProperty
    {
        enum Problem { Unknown, Unreadable, OutOfRange, Clamped };
        int line = 0;
        QString control; // "name", "name(index)", or "form" for the form's own
        QString property;
        QString value;
        Problem problem = Unknown;
        QString range; // the values allowed, when out of range or clamped
        int taken = 0; // the bound read in its place, when clamped
    };
    QList<DroppedProperty> droppedProperties() const { return m_dropped; }

    // The definition as it stands now: every control's host settings and
    // WriteProperties, nested as the controls are. In the design tool a control
    // whose stored settings nobody changed since the load keeps them as read.
    FormDefinition definition() const;
    QByteArray saveXml() const;

    // A new control placed in the design tool (InitProperties); nullptr for an
    // unknown kind or a name and index already taken.
    Control *addControl(const QString &kind, const QString &name, int index, Control *container = nullptr);

    // The control named `name` (any case) with `index` (-1: outside an array).
    Control *control(const QString &name, int index = -1) const;
    template<class T> T *control(const QString &name, int index = -1) const
    {
        return qobject_cast<T *>(control(name, index));
    }
    // Every control of an array, by index.
    QList<Control *> array(const QString &name) const;
    template<class T> QList<T *> array(const QString &name) const
    {
        QList<T *> out;
        for (Control *c : array(name))
            if (T *t = qobject_cast<T *>(c))
                out << t;
        return out;
    }
    // "name", or "name(index)" for an element of an array.
    static QString displayName(const Control *c);
    // All controls in definition order.
    QList<Control *> controls() const;
    // The container control of `c`, or nullptr when it sits on the form itself.
    Control *containerOf(const Control *c) const;

    // The form's own stored settings ("Caption", "Font", "ForeColor", "BackColor", ...).
    const PropertyBag &formProperties() const { return m_formProperties; }
    FontSpec ambientFont() const { return m_ambientFont; }
    OleColor ambientForeColor() const { return m_ambientForeColor; }
    OleColor ambientBackColor() const { return m_ambientBackColor; }

    // Chains the Tab stops of all controls by TabIndex (ties in definition order).
    void applyTabOrder();
    // Lays out the controls docked to the top and bottom of the form.
    void layoutDocked();

    // Called by the controls' setters of stored properties.
    void notifyPropertyChanged(Control *control, const QString &key);
    bool isDirty() const { return m_dirty; }

signals:
    void propertyChanged(Control *control, const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<Control> control;
        Control *container = nullptr;
        // Design time: the settings as read, and as the control holds them once the
        // shown form has laid it out; edited once a setter reports a change.
        PropertyBag asRead;
        PropertyBag laidOut;
        bool edited = true;
    };
    // The settings `e` saves in the design tool: as read while the control holds
    // them as it did when laid out and nobody edited it.
    PropertyBag savedProperties(const Entry &e) const;
    // Why `definition` cannot be built (a control named twice, a kind nobody knows);
    // empty when it can.
    static QString refusal(const FormDefinition &definition);
    static bool read(const QString &path, FormDefinition *definition, QString *error);
    void create(const ControlNode &node, Control *container);
    // Adds the settings of `bag` that its reads left out or found out of range.
    void collectDropped(const PropertyBag &bag, const QString &kind, const QString &who);
    ControlNode nodeOf(const Entry &entry) const;
    void clear();

    QWidget *m_form;
    bool m_userMode;
    QString m_name;
    QString m_error;
    PropertyBag m_formProperties;
    FontSpec m_ambientFont;
    OleColor m_ambientForeColor = OleColor(0x80000012u);
    OleColor m_ambientBackColor = OleColor(0x8000000Fu);
    QList<Entry> m_entries;
    QList<DroppedProperty> m_dropped;
    bool m_dirty = false;
    bool m_loading = false;
    bool m_laidOut = false;
};
