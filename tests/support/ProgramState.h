#pragma once

#include "app/core/DbClass.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"

#include <QString>

// The program's state objects over a program folder: quvClass, dbClass naming the
// current database file (open() opens it) and, with WithBroker, the dialog broker
// modalClass that the forms use. Deleted and cleared, the last made first, when it
// goes. No GoogleTest here: the benchmarks use it too; one without the broker
// leaves ModalClass out of the link.
inline constexpr bool WithBroker = true;

template<bool Broker = false>
class ProgramState
{
public:
    ProgramState(const QString &folder, const QString &database)
    {
        quvClass = new QuvClass(folder);
        if constexpr (Broker)
            modalClass = new ModalClass;
        dbClass = new DbClass;
        dbClass->quvDbFilename = database;
    }
    ~ProgramState()
    {
        delete dbClass;
        dbClass = nullptr;
        if constexpr (Broker) {
            delete modalClass;
            modalClass = nullptr;
        }
        delete quvClass;
        quvClass = nullptr;
    }
    ProgramState(const ProgramState &) = delete;
    ProgramState &operator=(const ProgramState &) = delete;

    bool open() { return dbClass->openQuvDb(); }
    // A new dbClass in place of the old one, naming `database`, not open yet.
    void renewDb(const QString &database)
    {
        delete dbClass;
        dbClass = new DbClass;
        dbClass->quvDbFilename = database;
    }
};
