#pragma once

#include <QStringList>

class MainForm;

// Registers the shell's own forms (home screen, about box) in the form table.
void registerShellForms();

// Start-up once the global objects exist and the main window is shown: opens the
// database (or the linking dialog), reads the registered user (or registers one),
// restores the last declaration, reads the waste-code filter and enables the menus.
void startUp(MainForm &form);

// Reads every form definition in `folder` (the program's own: the resources under
// ":/forms") as its form's loader would; at the first one the loader would refuse,
// says which and why, and returns false.
bool checkForms(const QString &folder);

// Creates the global objects (quvClass, modalClass, dbClass).
void createGlobals(const QString &programFolder);
// Releases dbClass, quvClass (which writes its keys) and modalClass, in this order.
void releaseGlobals();

// The start-up procedure: application state, single instance, broker, database,
// main window and home screen; returns the exit code once the main window has closed,
// or at once when a form of the program cannot be built.
int Main(const QStringList &arguments, const QString &executableFolder, const QString &homeFolder);
