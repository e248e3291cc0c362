#include "controls/form/ControlFactory.h"
#include "controls/zebModule/zebModule.h"

#include <gtest/gtest.h>

TEST(ControlKinds, RegisteredByTheirOwnFiles)
{
    EXPECT_EQ(ControlFactory::canonicalKind("ZEBLABEL"), QStringLiteral("zebLabel"));
}
