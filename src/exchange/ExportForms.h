#pragma once

// Registers the export dialog (FormId::Export) and the export log (FormId::ExpList).
void registerExportForms();
