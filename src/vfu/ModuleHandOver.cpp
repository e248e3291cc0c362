/*
 * Collapses the card's window to its title strip, publishes the card's key and code list in
 * globals and opens the docked module form. A failed opening undoes both the collapse and any
 * change to moduloAperto. ridotta recognises the collapsed height, and ripristina gives the client
 * height back.
 */
#include "vfu/ModuleHandOver.h"

#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "controls/zebModule/zebModule.h"

#include <QApplication>

namespace {

// Converts twips to pixels with the vertical twips per pixel, using 15 while that is not yet set;
// for example, 450 twips at 15 give 30 pixels.
int collapsedPixels(int altezzaRidotta)
{
    return altezzaRidotta / (twipsPerPixelY > 0 ? twipsPerPixelY : 15);
}

} // namespace

bool ModuleHandOver::apri(int code, qint64 idScheda, int tipoScheda, int modulo)
{
    if (m_opening || !hasDocked(code))
        return false;
    FormWindow *frame = FormWindow::find(m_card);
    if (!frame)
        return false;
    // Set before processEvents, so a click queued meanwhile that re-enters apri returns false.
    m_opening = true;
    frame->resize(frame->width(), collapsedPixels(m_altezzaRidotta));
    QApplication::processEvents();
    idSchedaPadre = int(idScheda);
    tipoSchedaPadre = tipoScheda;
    // Kept so that a failed opening leaves moduloAperto as it was.
    const int before = moduloAperto;
    if (modulo != 0)
        moduloAperto = modulo;
    DockRequest request;
    request.code = code;
    const bool opened = openDocked(request) != nullptr;
    if (opened) {
        enableForm(m_card, false);
    } else {
        moduloAperto = before;
        ripristina();
    }
    m_opening = false;
    return opened;
}

bool ModuleHandOver::ridotta() const
{
    const FormWindow *frame = FormWindow::find(m_card);
    // Uses the same conversion as apri, so any other height counts as not collapsed.
    return frame && frame->height() == collapsedPixels(m_altezzaRidotta);
}

bool ModuleHandOver::ripristina()
{
    if (!ridotta())
        return false;
    FormWindow *frame = FormWindow::find(m_card);
    frame->fillClient();
    return true;
}
