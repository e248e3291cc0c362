#pragma once

#include "platform/text/ErrorInfo.h"

#include <QString>
#include <functional>

// What the linking dialog does with the two paths the user gave it: checks and links
// the current database file, then links, relinks or forgets the previous year's folder.
class Linker
{
public:
    // Links `currentFile` when it differs from the open one, then the previous
    // year's `oldFolder`; false when the dialog must stay open.
    bool collega(const QString &currentFile, const QString &oldFolder);
    // True when the file opens as a program database (DbClass::isQuvDatabase), can
    // be written and is not held by another copy of the program; tells the user
    // otherwise.
    bool verificaDatabase(const QString &path);
    bool collegaAnnoPrecedente(const QString &oldFolder);
    void scollegaAnnoPrecedente();
    static bool esisteFile(const QString &path);

    // How a chosen file is opened for the check; tests replace it to simulate a
    // file that can only be read.
    std::function<bool(const QString &path, bool &readOnly, ErrorInfo &error, bool &quvDatabase)> openForCheck;

private:
    bool openChosenFile(const QString &path, bool &readOnly, ErrorInfo &error, bool &quvDatabase);
};
