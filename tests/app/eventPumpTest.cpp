// When a long loop pumps the event queue.
#include "app/core/EventPump.h"

#include <gtest/gtest.h>

// The first call pumps; later calls only once the interval has passed (an hour:
// never within the test); an interval of 0 pumps at every call.
TEST(EventPump, PumpsAtTheFirstCallThenOncePerInterval)
{
    struct Case
    {
        int intervalMs;
        int expected; // pumps in 1,000 calls
    };
    for (const Case c : {Case{3'600'000, 1}, Case{0, 1000}}) {
        EventPump pump(c.intervalMs);
        int pumps = 0;
        for (int i = 0; i < 1000; ++i)
            pumps += pump.due();
        EXPECT_EQ(pumps, c.expected) << c.intervalMs;
    }
}
