#pragma once

namespace ui {

// Installs Qt's Italian translation (qtbase_it) in the running application, so
// that Qt's own dialogs and buttons read Italian. False when it cannot be found.
bool installItalianTranslation();

} // namespace ui
