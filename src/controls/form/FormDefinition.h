#pragma once

#include "controls/form/PropertyBag.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A form definition file (".form", XML), as a tree:
//
//   <form name="SezAnag">
//     <property name="Caption">Sezione anagrafica</property>
//     <control kind="zebLabel" name="zbl" index="0">
//       <property name="Top">120</property>
//       <property name="Font"><font name="Verdana" size="8.25" bold="True" italic="False"
//                                   underline="False" strikethrough="False"/></property>
//       <control kind="zebText" name="zbt" index="0"> ... </control>
//     </control>
//   </form>
//
// Controls are listed in order, nested inside their container; `index` is left out
// for a control outside an array.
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
    QString name;
    PropertyBag properties;
    QList<ControlNode> controls;

    // Parses `xml`; false with the reason in `error` when it is not a form definition.
    bool read(const QByteArray &xml, QString *error = nullptr);
    QByteArray write() const;
};
