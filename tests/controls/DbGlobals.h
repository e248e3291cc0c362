#pragma once

#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

// The application state and database objects over a fixture database in a
// temporary program folder, released at the end of the test.
struct DbGlobals
{
    TempDir dir;
    testdb::CurrentDb db{dir.file("Quv2013.mdb")};

    DbGlobals()
    {
        EXPECT_TRUE(db.isValid());
        quvClass = new QuvClass(dir.path());
        dbClass = new DbClass;
        dbClass->quvDbFilename = db.path();
    }
    ~DbGlobals()
    {
        delete dbClass;
        dbClass = nullptr;
        delete quvClass;
        quvClass = nullptr;
    }
    // Opens the database for the controls, after the fixture rows are in.
    bool open()
    {
        db.close();
        return dbClass->openQuvDb();
    }
};
