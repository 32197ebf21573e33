/*
 * Sets either end of the repeated span at the show's current time.
 */
#include "runtime/preview_loop.h"

namespace ostrel {

LoopSpan LoopSpan::withStart(double now) const {
    LoopSpan loop{now, end};
    if (loop.end <= now)
        loop.end = -1.0;
    return loop;
}

LoopSpan LoopSpan::withEnd(double now) const {
    // An end at or before the start leaves the span unchanged.
    if (now <= start)
        return *this;
    return {start, now};
}

} // namespace ostrel
