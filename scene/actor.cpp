/*
 * Base actor behaviour: Advance does nothing, Create, Render and Delete only log an error, and a
 * float-to-int conversion is defined for every input.
 */
#include "scene/actor.h"

#include "base/debug_log.h"

#include <cmath>
#include <limits>

namespace ostrel {

void Actor::Create() {
    OSTREL_LOG(DebugLog::kError, "NULL(BaseLevel) - Create was called, unoptimized or invalid code!");
}

void Actor::Advance(Object&, float) {}

void Actor::Render(Object&, float) {
    OSTREL_LOG(DebugLog::kError, "NULL(BaseLevel) - Render was called, unoptimized or invalid code!");
}

void Actor::Delete() {
    OSTREL_LOG(DebugLog::kError, "NULL(BaseLevel) - Delete was called, unoptimized or invalid code!");
}

std::int32_t truncToInt32(float value) {
    // 2^31 is exact as a float, and every float in [-2^31, 2^31) truncates into range.
    constexpr float kLimit = 2147483648.0f;
    // The negated range test sends NaN, which fails every comparison, to INT32_MIN, as it does
    // 3e9f and -3e9f; -2.7f gives -2.
    if (!(value >= -kLimit && value < kLimit))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(value));
}

} // namespace ostrel
