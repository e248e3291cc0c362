#pragma once

#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/Messages.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "vfu/ModuleForm.h"

#include <QStringList>

#include <gtest/gtest.h>

// A module form for the tests: the frame's strip (cmbRif, chkAll, zbtRif), a box
// zbt(0) whose change marks the module modified, "Salva modulo" zbb(1), "Chiudi"
// zbb(5), and the other controls the family table switches (the MG forms' grid aside).
class TestModule : public ModuleForm
{
public:
    // What the module forms did, for the tests to read.
    static inline QStringList caricati;
    // Counts only the saves that went through; a refused save leaves it unchanged.
    static inline int salvataggi = 0;
    // While true, every salvaModulo call shows the "campo richiesto" message and reports the save
    // as refused, so the form stays modified.
    static inline bool rifiuta = false;
    // Goes up by one for each form built, which lets a test see whether opening a module made a
    // new form or reused one.
    static inline int costruiti = 0;

    // The family decides the caption shown in zbl(0) and whether the strip holds the chkAll box.
    TestModule(const ModuleFamily &family, QWidget *parent) : ModuleForm(family, parent)
    {
        ++costruiti;
        // A family of received rows gets no "Tutti i CER" check box: the chkAll fragment is
        // replaced by an empty string, and cmbRif and zbtRif keep their places.
        const bool box = !family.ricevuti;
        // Sizes and positions are in twips. The control indices (zbt 0–3 and 7, zbl 0–5, zbb 0–5)
        // are the ones the base form and its family table look up, so renumbering one breaks that
        // lookup.
        const QByteArray xml = R"(<form name="Prova"><property name="Width">9000</property><property name="Height">4000</property>
            <control kind="zebLabel" name="zbl" index="0"><property name="Width">9000</property><property name="Height">400</property>
              <property name="Align">1</property><property name="Caption">)" + family.caption.toUtf8() + R"(</property></control>
            <control kind="zebLabel" name="zbl" index="1"><property name="Top">400</property><property name="Width">9000</property>
              <property name="Height">500</property><property name="Caption">Codice rifiuto</property>
              <control kind="ImageCombo" name="cmbRif"><property name="Left">1500</property><property name="Top">60</property>
                <property name="Width">1500</property><property name="TabIndex">0</property></control>)"
            + QByteArray(box ? R"(<control kind="CheckBox" name="chkAll"><property name="Left">3100</property><property name="Top">60</property>
                <property name="Width">1400</property><property name="Height">300</property><property name="TabIndex">1</property>
                <property name="Caption">Tutti i CER</property></control>)" : "")
            + R"(<control kind="zebText" name="zbtRif"><property name="Left">4600</property><property name="Top">60</property>
                <property name="Width">4300</property><property name="Height">330</property><property name="TabIndex">2</property>
                <property name="Locked">True</property><property name="TabStop">False</property></control></control>
            <control kind="zebText" name="zbt" index="0"><property name="Top">1000</property><property name="Width">2000</property>
              <property name="Height">330</property><property name="TabIndex">3</property></control>
            <control kind="zebText" name="zbt" index="1"><property name="Top">1400</property><property name="Width">2000</property>
              <property name="Height">330</property><property name="TabIndex">4</property></control>
            <control kind="zebText" name="zbt" index="2"><property name="Top">1800</property><property name="Width">2000</property>
              <property name="Height">330</property><property name="TabIndex">5</property><property name="ControlType">3</property></control>
            <control kind="comboKgt" name="kgt"><property name="Left">2100</property><property name="Top">1800</property>
              <property name="Width">700</property><property name="TabIndex">6</property></control>
            <control kind="zebLabel" name="zbl" index="2"><property name="Top">2200</property><property name="Width">3000</property>
              <property name="Height">300</property></control>
            <control kind="zebLabel" name="zbl" index="3"><property name="Top">2500</property><property name="Width">3000</property>
              <property name="Height">300</property></control>
            <control kind="zebLabel" name="zbl" index="4"><property name="Top">2800</property><property name="Width">3000</property>
              <property name="Height">300</property></control>
            <control kind="zebLabel" name="zbl" index="5"><property name="Top">3100</property><property name="Width">3000</property>
              <property name="Height">300</property></control>
            <control kind="zebText" name="zbt" index="3"><property name="Left">3100</property><property name="Top">1000</property>
              <property name="Width">1800</property><property name="Height">330</property><property name="TabIndex">14</property>
              <property name="Locked">True</property></control>
            <control kind="TabStrip" name="ts"><property name="Top">3500</property><property name="Width">4000</property>
              <property name="Height">375</property><property name="TabIndex">15</property></control>
            <control kind="zebText" name="zbt" index="7"><property name="Left">3100</property><property name="Top">2200</property>
              <property name="Width">1500</property><property name="Height">330</property><property name="TabIndex">7</property></control>
            <control kind="zebButton" name="zbb" index="0"><property name="Left">5000</property><property name="Top">1000</property>
              <property name="Width">1500</property><property name="Height">400</property><property name="TabIndex">8</property>
              <property name="Caption">Anagrafica</property></control>
            <control kind="zebButton" name="zbb" index="1"><property name="Left">5000</property><property name="Top">1500</property>
              <property name="Width">1500</property><property name="Height">400</property><property name="TabIndex">9</property>
              <property name="Caption">Salva modulo</property><property name="Enabled">False</property></control>
            <control kind="zebButton" name="zbb" index="2"><property name="Left">5000</property><property name="Top">2000</property>
              <property name="Width">1500</property><property name="Height">400</property><property name="TabIndex">10</property>
              <property name="Caption">Nuovo modulo</property></control>
            <control kind="zebButton" name="zbb" index="3"><property name="Left">5000</property><property name="Top">2500</property>
              <property name="Width">1500</property><property name="Height">400</property><property name="TabIndex">11</property>
              <property name="Caption">Elimina modulo</property></control>
            <control kind="zebButton" name="zbb" index="4"><property name="Left">6600</property><property name="Top">1500</property>
              <property name="Width">1500</property><property name="Height">400</property><property name="TabIndex">12</property>
              <property name="Caption">Salva modulo</property><property name="Enabled">False</property></control>
            <control kind="zebButton" name="zbb" index="5"><property name="Left">6600</property><property name="Top">2500</property>
              <property name="Width">1500</property><property name="Height">400</property><property name="TabIndex">13</property>
              <property name="CausesValidation">False</property><property name="Caption">Chiudi</property></control></form>)";
        // A layout that fails to load is reported as a test failure, but construction carries on,
        // so the later lookups may find no controls.
        if (!host().loadXml(xml))
            ADD_FAILURE() << host().error().toStdString();
        // The Validate handler runs when the focus tries to leave box zbt(0).
        connect(box0(), &Control::Validate, this, [this](bool &cancel) {
            bool changed = false;
            // A failed Match keeps the focus in the box by cancelling the exit, and an exit that
            // goes through may still report a change.
            cancel = !box0()->Match(changed);
            // Any change reported by Match, even on an exit that was refused, marks the module
            // modified by enabling the save button.
            if (changed)
                pulsanteSalva()->setEnabled(true);
        });
        connect(pulsanteSalva(), &zebButton::Click, this, [this] { salvaModulo(); });
        // "Chiudi" unloads the window that holds this form. That close can call chiediSalvataggio
        // while the save button is enabled.
        connect(chiudi(), &zebButton::Click, this, [this] { FormWindow::find(this)->unload(); });
        // Called last, once the controls exist and the three handlers are connected.
        avvia();
    }

    // These accessors go through host_() so that they can stay const.
    zebText *box0() const { return host_().control<zebText>(QStringLiteral("zbt"), 0); }
    zebButton *chiudi() const { return host_().control<zebButton>(QStringLiteral("zbb"), 5); }

protected:
    // Returns whether the pending action may go on. If chiediSalva answers that the module should
    // be saved, the result follows the save: a refused save (salvaModulo true) gives false.
    // Otherwise a Cancel answer gives false.
    bool chiediSalvataggio() override
    {
        bool cancel = false;
        // The enabled state of the save button stands for "modified", so an unmodified form passes
        // false here.
        if (chiediSalva(cancel, pulsanteSalva()->Enabled(), QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?")))
            return !salvaModulo();
        return !cancel;
    }
    // The return value is true for a refused save and false for one that went through, the reverse
    // of chiediSalvataggio.
    bool salvaModulo() override
    {
        if (rifiuta) {
            msgInfo(QStringLiteral("Attenzione, campo richiesto!"));
            // Returns before the save button is touched, so the form still shows as modified.
            return true;
        }
        ++salvataggi;
        // Disabling the button is what clears the modified state after a save.
        pulsanteSalva()->setEnabled(false);
        return false;
    }
    // Records each code the base form asks to load, in order and with repeats, and loads nothing.
    void caricaModuli(const QString &codice) override { caricati << codice; }

private:
    // The cast is needed because host() is non-const while the const accessors have to reach the
    // loaded controls.
    FormHost &host_() const { return const_cast<TestModule *>(this)->host(); }
};
