#pragma once

#include "controls/form/PropertyBag.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A form definition file (".form", XML), as a tree. write() gives every definition
// one canonical text, so that saving twice gives the same bytes and a one-property
// edit changes one line; files written by hand follow it exactly:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <form name="SezAnag">
//     <property name="Caption">Sezione anagrafica</property>
//     <control kind="zebLabel" name="zbl" index="0">
//       <property name="Top">120</property>
//       <property name="Font"><font name="Verdana" size="8.25" bold="True" italic="False" underline="False" strikethrough="False"/></property>
//       <control kind="zebText" name="zbt" index="0">
//         <property name="DataField">codFisc</property>
//       </control>
//     </control>
//     <control kind="zebButton" name="cmdChiudi"/>
//   </form>
//
// - UTF-8, LF line ends, a final LF, two spaces of indent per level; one element per
//   line, a property with its value (a font included) on one line; a control without
//   properties or children closes itself.
// - Attributes in the order shown; `index` is left out for a control outside an array.
// - The form's own properties first, in the order Caption, Width, Height, BackColor,
//   ForeColor, Font, then any other by name; then its controls.
// - In a control, its properties in the order the control writes them (FormHost:
//   Left, Top, Width, Height, TabIndex, TabStop, Visible, Enabled, ToolTipText,
//   CausesValidation, Align, then the control's WriteProperties), a value equal to its
//   default left out; then the controls it contains, in definition order.
// - Values as PropertyBag keeps them: "True"/"False", decimal integers, colours as
//   "0x" and eight upper-case hex digits; in text, "<", ">" and "&" are escaped, a
//   carriage return is written "&#13;", nothing else is.
// A file saved by the design tool (or `quv-design --riscrivi FILE.form`) is canonical.
struct ControlNode
{
    QString kind;
    QString name;
    int index = -1;
    PropertyBag properties;
    QList<ControlNode> children;
};

struct FormDefinition
{
    // A definition beyond these is refused: more controls, or deeper nesting, than
    // any form needs (and than the window's painting can take).
    static constexpr int kMaxControls = 1000;
    static constexpr int kMaxDepth = 20;

    QString name;
    PropertyBag properties;
    QList<ControlNode> controls;

    // Parses `xml`; false with the reason in `error` when it is not a form definition.
    bool read(const QByteArray &xml, QString *error = nullptr);
    QByteArray write() const;
};
