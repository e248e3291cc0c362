#pragma once

namespace ui {

// Makes Italian the program's locale, before the QApplication exists: the default
// QLocale, and the dates of the system locale that Qt's own widgets (the file dialog)
// show (LC_TIME; a LC_ALL that would override it hands its value on to LANG, so the
// other categories stay as they were).
void useItalianLocale();

// Installs Qt's Italian translation (qtbase_it) in the running application, so
// that Qt's own dialogs and buttons read Italian. False when it cannot be found.
bool installItalianTranslation();

} // namespace ui
