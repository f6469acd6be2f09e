// Millisecond tick counts for the rules that depend on time (the wheel's pause),
// behind an interface so tests can set the time.
#pragma once

#include <QElapsedTimer>

#include <cstdint>

namespace lumtrex {

class TickClock {
public:
    virtual ~TickClock() = default;
    // Milliseconds since some fixed moment; wraps around like any 32-bit tick count.
    virtual std::uint32_t now_ms() const = 0;
};

class SteadyTickClock : public TickClock {
public:
    SteadyTickClock() { timer_.start(); }
    std::uint32_t now_ms() const override { return std::uint32_t(timer_.elapsed()); }

private:
    QElapsedTimer timer_;
};

}  // namespace lumtrex
