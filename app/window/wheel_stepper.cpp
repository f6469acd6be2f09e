#include "app/window/wheel_stepper.h"

namespace lumtrex {

bool WheelStepper::notch(bool preview_full)
{
    const std::uint32_t now = clock_.now_ms();
    if (!armed_) {
        armed_ = true;
        tick_ = now;
        return false;
    }
    // Unsigned difference: right across a wrap of the tick count too.
    if (now - tick_ <= kPauseMs)
        return false;
    if (!preview_full)
        return false;
    armed_ = false;
    return true;
}

}  // namespace lumtrex
