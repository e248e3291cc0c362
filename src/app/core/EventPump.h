#pragma once

#include <QElapsedTimer>

// Tells a long loop when to pump the event queue: at its first call, then once
// IntervalMs have passed since the last pump. Often enough for a click on
// "Annulla" to be taken within two intervals, seldom enough to cost the loop
// nothing it would notice. An interval of 0 pumps at every call.
class EventPump
{
public:
    static constexpr int IntervalMs = 50;

    explicit EventPump(int intervalMs = IntervalMs) : m_interval(intervalMs) {}

    bool due()
    {
        if (m_interval > 0 && m_since.isValid() && !m_since.hasExpired(m_interval))
            return false;
        m_since.start();
        return true;
    }

private:
    int m_interval;
    QElapsedTimer m_since;
};
