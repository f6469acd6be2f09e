#include "imaging/effects/fit_size.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace lumtrex {

namespace {

// round(w / x), held inside the int range (only absurd shapes get near it).
long long height_for(long long w, double x)
{
    const double h = std::nearbyint(double(w) / x);
    return h >= double(INT_MAX) ? INT_MAX : (long long)h;
}

int to_int(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

}  // namespace

FitSize fit_size(int picture_width, int picture_height, int width, int height, FitMode mode)
{
    if (mode == FitMode::Exact || picture_width <= 0 || picture_height <= 0)
        return {width, height};
    const double x = double(picture_width) / double(picture_height);

    if (mode == FitMode::Resolution) {
        long long w = width;
        long long h = height_for(w, x);
        if (h > height) {
            h = height;
            w = (long long)std::nearbyint(double(height) * x);
        }
        return {to_int(w), to_int(h)};
    }

    // Area fit. area(w) = w * round(w / x) never decreases as w grows, so the
    // stepwise search of the rule (down from the typed width while the area is
    // above A, or up while it is below) ends where a binary search over the
    // same function ends; the search keeps huge typed sizes cheap.
    const long long a = (long long)width * (long long)height;
    auto area = [&](long long w) { return w * height_for(w, x); };
    long long w = width;
    if (w <= 0)
        return {width, to_int(height_for(w, x))};
    if (area(w) > a) {
        // Largest w below the typed width with area(w) <= A (area(0) = 0 <= A
        // when A >= 0; a negative typed height leaves only w = 0).
        long long lo = 0, hi = w - 1;
        while (lo < hi) {
            const long long mid = lo + (hi - lo + 1) / 2;
            if (area(mid) <= a)
                lo = mid;
            else
                hi = mid - 1;
        }
        w = lo;
    } else if (area(w) < a) {
        // Smallest w above the typed width with area(w) >= A.
        long long lo = w + 1, hi = w + 1;
        while (area(hi) < a && hi < INT_MAX)
            hi = hi * 2 > INT_MAX ? INT_MAX : hi * 2;
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (area(mid) >= a)
                hi = mid;
            else
                lo = mid + 1;
        }
        w = lo;
    }
    return {to_int(w), to_int(height_for(w, x))};
}

}  // namespace lumtrex
