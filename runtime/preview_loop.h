// The passage the preview repeats, in seconds of show time as a capture counts them.
#pragma once

namespace ostrel {

struct LoopSpan {
    double start = 0.0;
    double end = -1.0; // no end: no loop

    bool active() const { return end > start; }
    // "[" at now: the loop starts there; an end not after it is dropped.
    LoopSpan withStart(double now) const;
    // "]" at now: the loop ends there, when that is after its start.
    LoopSpan withEnd(double now) const;
    // The show at now has reached the end and goes back to the start.
    bool wraps(double now) const { return active() && now >= end; }
};

} // namespace ostrel
