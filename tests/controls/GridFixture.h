#pragma once

#include "FormFixture.h"

#include "controls/form/FormDefinition.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "support/RecordedUi.h"
#include "support/UserInput.h"

#include <QApplication>

// The columns of a module form's grid: a code (text, 6, not editable), a quantity
// (decimal 7 + 3, "#,##0.000", right, editable) and a unit (editable).
inline const QByteArray kQuantityColumns = R"(
    <property name="Cols">4</property>
    <property name="Col01Caption">Cod.</property><property name="Col01Width">900</property>
    <property name="Col01Type">0</property><property name="Col01Len">6</property>
    <property name="Col02Caption">Quantità</property><property name="Col02Width">1500</property>
    <property name="Col02Mask">#,##0.000</property><property name="Col02Type">3</property>
    <property name="Col02Len">7</property><property name="Col02Dec">3</property>
    <property name="Col02Align">7</property><property name="Col02Edit">True</property>
    <property name="Col03Caption">Umi</property><property name="Col03Width">600</property>
    <property name="Col03Type">5</property><property name="Col03Edit">True</property>)";

// A grid zbg(0) between two other controls on an active form; `properties` are the
// grid's stored settings. Message boxes nobody expects fail the test; beeps are counted.
struct GridForm : TestForm
{
    zebGrid *g = nullptr;
    RecordedUi ui;
    ~GridForm() { ui.expectAllAnswered(); }

    bool openWith(const QByteArray &properties, const QByteArray &size = R"(
            <property name="Width">6000</property><property name="Height">2400</property>)")
    {
        const QByteArray xml = R"(<form><property name="Width">9000</property><property name="Height">5000</property>
            <control kind="zebText" name="zbt" index="0"><property name="Top">120</property>
              <property name="Width">2000</property><property name="Height">330</property></control>
            <control kind="zebGrid" name="zbg" index="0"><property name="Top">600</property>
              <property name="TabIndex">1</property>)" + size + properties + R"(</control>
            <control kind="zebText" name="zbt" index="1"><property name="Top">3300</property>
              <property name="Width">2000</property><property name="Height">330</property>
              <property name="TabIndex">2</property></control></form>)";
        if (!open(xml))
            return false;
        g = host.control<zebGrid>("zbg", 0);
        return g != nullptr;
    }

    QWidget *focus() const { return QApplication::focusWidget(); }
};
