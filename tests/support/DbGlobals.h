#pragma once

#include "support/ProgramState.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

// The application state and database objects (ProgramState, with the broker when
// Broker) over a fixture database "Quv2013.mdb" in a temporary program folder,
// released at the end of the test.
template<bool Broker = false>
struct DbGlobals
{
    TempDir dir;
    testdb::CurrentDb db;
    ProgramState<Broker> state{dir.path(), db.path()};

    explicit DbGlobals(bool withReference = true)
        : db(dir.file(QStringLiteral("Quv2013.mdb")), withReference)
    {
        EXPECT_TRUE(db.isValid());
    }
    // Opens the database, after the fixture rows are in.
    bool open()
    {
        db.close();
        return state.open();
    }
};
