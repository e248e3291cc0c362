// The design tool's window with a button selected, and the button's font, colour and
// picture pages.
#include "Render.h"

#include "controls/form/FormHost.h"
#include "controls/form/PropertyPage.h"
#include "design/DesignWindow.h"
#include "design/FormCanvas.h"
#include "design/PropertyDialog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

TEST(DesignTool, Render)
{
    TempDir dir;
    // The form goes into a temporary file so DesignWindow::open reads it as it would a saved form;
    // it holds a zebButton zbb with a picture and a zebLabel zbl, both index 0, which the
    // selections below look up by name and index.
    dir.write("Prova.form", R"(<form name="Prova"><property name="Caption">Prova</property>
  <property name="Width">6000</property><property name="Height">3000</property>
  <control kind="zebButton" name="zbb" index="0"><property name="Left">600</property><property name="Top">600</property>
    <property name="Width">2400</property><property name="Height">450</property><property name="Caption">Salva scheda</property>
    <property name="Picture">:/pictures/salva.png</property></control>
  <control kind="zebLabel" name="zbl" index="0"><property name="Left">3600</property><property name="Top">600</property>
    <property name="Width">1800</property><property name="Height">450</property><property name="Caption">Etichetta</property></control>
</form>)");
    DesignWindow window;
    ASSERT_TRUE(window.open(dir.file("Prova.form")));
    window.show();
    // Waiting until the window is exposed means grab() works on a window the platform has actually
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The label is selected for the first picture and the button for the second, so the property
    // dialog below opens while the button is the selection.
    window.canvas()->setSelection({window.canvas()->host()->control("zbl", 0)});
    render(&window, QStringLiteral("design-senza-pagine.png"));
    window.canvas()->setSelection({window.canvas()->host()->control("zbb", 0)});
    render(&window, QStringLiteral("design.png"));

    PropertyDialog *dialog = window.showProperties();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto *tabs = dialog->findChild<QTabWidget *>();
    // findChild takes the first QTabWidget in the dialog, and each named page is made current
    // there before its picture; the file name is the page name lower-cased, so Colore gives
    // design-pagina-colore.png.
    for (const char *page : {"Font", "Colore", "Immagine"}) {
        tabs->setCurrentWidget(dialog->page(QString::fromLatin1(page)));
        render(dialog, QStringLiteral("design-pagina-%1.png").arg(QString::fromLatin1(page).toLower()));
    }
    dialog->close();
}
