#pragma once

#include <QStringList>

// Registers the shell's own forms (home screen, about box) in the form table.
void registerShellForms();

// The start-up procedure: application state, single instance, broker, database,
// main window and home screen, the registered user and the last declaration.
// Returns the process exit code once the main window has closed.
int Main(const QStringList &arguments, const QString &executableFolder, const QString &homeFolder);
