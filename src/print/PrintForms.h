#pragma once

// Registers the print dialogs with the form-factory table.
void registerPrintForms();
