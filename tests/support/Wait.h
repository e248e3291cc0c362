#pragma once

#include <gtest/gtest.h>

#include <QTest>

// Waits for a state, processing events, and fails the test when it does not come.
// The timeout only bounds a failing wait: a passing one returns as soon as the
// state holds, however loaded the machine.
inline constexpr int StateTimeoutMs = 10000;

#define EXPECT_SOON(cond) EXPECT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, StateTimeoutMs)) << #cond
#define ASSERT_SOON(cond) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, StateTimeoutMs)) << #cond
