#pragma once

#include "controls/form/StoredValues.h"

#include <QWidget>
#include <optional>

class FormHost;
class PropertyBag;

// Base class of every control that a form definition creates.
//
// Persistence: the host calls exactly one of initProperties (a control newly placed
// in the design tool) or readProperties (a control created from a definition),
// and writeProperties when the design tool saves. A control reads and writes its
// own keys in its own order through PropertyBag; a setter of a stored property
// calls propertyChanged(key). The host's per-instance settings (Left, Top, Width,
// Height in twips, TabIndex, TabStop, Visible, ToolTipText, CausesValidation, and
// Align when canAlign()) are stored in the same bag by the host; Enabled too, unless
// the control stores "Enabled" itself (ownsEnabled()).
//
// Events go to the form as Qt signals, raised before the control acts; arguments a
// handler may change are references, read back after the emit:
//     int key = KeyAscii; emit KeyPress(key); if (key == 0) return;
// Handlers are connected directly (never queued); a form connects each element of
// an array with a lambda that carries the index:
//     for (zebButton *b : host.array<zebButton>("zbb"))
//         connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });
//
// Validation: every control takes part in the focus arbiter (platform/ui). Before the
// focus moves to a control whose CausesValidation is on, Validate(bool &Cancel) is
// raised on the control losing it; Cancel = true keeps the focus there.
// GotFocus / LostFocus are raised when the focus enters or leaves the control
// (its inner widgets included) within its window.
class Control : public QWidget
{
    Q_OBJECT
public:
    explicit Control(QWidget *parent = nullptr);
    ~Control() override;

    // Identity in the form: the kind it was created as, its name and its index in
    // its array (-1 outside an array).
    QString kind() const { return m_kind; }
    QString name() const { return m_name; }
    int index() const { return m_index; }
    FormHost *host() const { return m_host; }
    void attach(FormHost *host, const QString &kind, const QString &name, int index);

    // True at run time, false in the design tool (no host: run time).
    bool userMode() const;

    virtual void initProperties();
    virtual void readProperties(const PropertyBag &bag);
    virtual void writeProperties(PropertyBag &bag) const;

    // The host's settings, read and written by the host around the two calls above.
    void readHostProperties(const PropertyBag &bag);
    void writeHostProperties(PropertyBag &bag) const;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void setLeft(int twips) { Move(twips, m_top, m_width, m_height); }
    void setTop(int twips) { Move(m_left, twips, m_width, m_height); }
    void setWidth(int twips) { Move(m_left, m_top, twips, m_height); }
    void setHeight(int twips) { Move(m_left, m_top, m_width, twips); }
    // Places the control in its container, in twips; a negative size keeps the current one.
    void Move(int left, int top, int width = -1, int height = -1);

    int TabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    bool TabStop() const { return m_tabStop; }
    void setTabStop(bool on);
    // Gives the widget that takes the focus its Tab stop as TabStop says (a locked box
    // too). The host calls it once the stored properties are read.
    void applyTabStop();
    bool Visible() const { return m_visible; }
    // Shown at run time only when Visible; always shown in the design tool.
    void setVisible(bool visible) override;
    bool Enabled() const { return m_enabled; }
    // Stores Enabled; at run time also enables or disables the window and repaints.
    virtual void setEnabled(bool on);
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString &text);
    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool on);
    // 0 none, 1 docked along the top of the form, 2 along the bottom (canAlign() only).
    int Align() const { return m_align; }
    void setAlign(int align);
    virtual bool canAlign() const { return false; }

    // The pointer over the control: a MousePointer code (0 default, 99 the custom
    // MouseIcon); stored by the controls that list them among their keys.
    Picture MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const Picture &icon);
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);

    // Moves the focus here as code does; false when the control losing it cancelled.
    bool SetFocus();

    // Ambient settings of the host: the form's font and colours.
    FontSpec ambientFont() const;
    OleColor ambientForeColor() const;
    OleColor ambientBackColor() const;
    // The background colour of the container that holds this control (a frame
    // label or the form).
    OleColor containerBackColor() const;
    // A container gives its own background colour to the controls inside it.
    virtual std::optional<OleColor> contentBackColor() const { return std::nullopt; }
    // The screen colour of a colour value, with this control's palette.
    QColor screenColor(OleColor c) const;

signals:
    void Validate(bool &Cancel);
    void GotFocus();
    void LostFocus();

protected:
    // Tells the host that the stored setting `key` changed.
    void propertyChanged(const QString &key);
    // Called after the control was placed or sized in twips (also while hidden).
    virtual void geometryApplied() {}
    // True when the control reads and writes "Enabled" among its own keys.
    virtual bool ownsEnabled() const { return false; }
    bool event(QEvent *e) override;
    // Reads and applies, or writes, "MouseIcon" then "MousePointer".
    void readMouseProperties(const PropertyBag &bag);
    void writeMouseProperties(PropertyBag &bag) const;

    bool m_enabled = true;
    Picture m_mouseIcon;
    int m_mousePointer = 0;

private:
    void applyGeometry();

    FormHost *m_host = nullptr;
    QString m_kind;
    QString m_name;
    int m_index = -1;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_tabIndex = 0;
    bool m_tabStop = true;
    bool m_visible = true;
    QString m_toolTipText;
    bool m_causesValidation = true;
    int m_align = 0;
    Qt::FocusPolicy m_tabPolicy = Qt::NoFocus;
    bool m_syncing = false;
};

// Cuts every connection that reaches `receiver` from itself, from its descendants (the
// models and views inside them included) and from the application. The first step of a
// destructor: what its parts emit as they go (a model reset, a focus out) reaches nothing
// that is already destroyed.
void disconnectOwnParts(QObject *receiver);
