// Mouse-wheel stepping through the pictures in the full-window preview: one step
// per burst of notches. The first notch arms the stepper; notches up to 200 ms
// after arming are ignored; the next notch steps (in the full-window preview
// only) and disarms.
#pragma once

#include "app/window/tick_clock.h"

#include <cstdint>

namespace lumtrex {

class WheelStepper {
public:
    static constexpr std::uint32_t kPauseMs = 200;

    explicit WheelStepper(const TickClock& clock) : clock_(clock) {}

    // One wheel notch; true when it steps to another picture. Outside the
    // full-window preview nothing steps and an armed stepper stays armed.
    bool notch(bool preview_full);
    bool armed() const { return armed_; }

private:
    const TickClock& clock_;
    bool armed_ = false;
    std::uint32_t tick_ = 0;
};

}  // namespace lumtrex
