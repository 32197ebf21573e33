#include "base/demo_clock.h"

#include <chrono>

namespace ostrel {

namespace {
// Taken while the program's statics are set up, before main: the first Tick of a show then adds
// everything since the process began (the loads and WAITs before the first frame), not just the
// time since the clock was first read.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
} // namespace

std::uint32_t processMilliseconds() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          processStart);
    return static_cast<std::uint32_t>(ms.count());
}

void DemoClock::SetFrameRate(unsigned frames) {
    if (frames == 0)
        return; // a zero rate would divide every tick by zero; keep the previous one
    msPerFrame_ = 1000u / frames;
    if (msPerFrame_ == 0)
        msPerFrame_ = 1; // rates above 1000 still advance, one unit per millisecond
    framesPerSecond_ = static_cast<float>(frames);
}

void DemoClock::advanceByFrames(unsigned framesPerSecond) {
    // A wait the steps have counted but not shown still arrives at the next Tick, whatever its pace.
    carriedUnits_ = waitingUnits();
    waitingTicks_ = 0;
    stepRate_ = framesPerSecond;
    timeSet_ = time_;
    ticksSinceSet_ = 0;
    // Back in real time, the next Tick adds only what passed from here on.
    lastTick_ = source_();
}

double DemoClock::waitingUnits() const {
    if (stepRate_ == 0 || waitingTicks_ == 0)
        return carriedUnits_;
    return carriedUnits_ +
           static_cast<double>(waitingTicks_) / static_cast<double>(stepRate_) * 1000.0 / msPerFrame_;
}

void DemoClock::Tick() {
    if (stepRate_ != 0) {
        if (carriedUnits_ != 0.0) {
            timeSet_ = static_cast<float>(static_cast<double>(timeSet_) + carriedUnits_);
            carriedUnits_ = 0.0;
        }
        ++ticksSinceSet_;
        waitingTicks_ = 0;
        const double seconds = static_cast<double>(ticksSinceSet_) / static_cast<double>(stepRate_);
        time_ = static_cast<float>(static_cast<double>(timeSet_) + seconds * 1000.0 / msPerFrame_);
        return;
    }
    // Unsigned difference, so a wrap of the millisecond counter still gives the true elapsed time.
    const std::uint32_t elapsed = source_() - lastTick_;
    const float delta = static_cast<float>(elapsed) / static_cast<float>(msPerFrame_);
    time_ = time_ + delta;
    if (carriedUnits_ != 0.0) {
        time_ = static_cast<float>(static_cast<double>(time_) + carriedUnits_);
        carriedUnits_ = 0.0;
    }
    lastTick_ = source_();
}

void DemoClock::TickWaiting() {
    if (stepRate_ == 0)
        return;
    ++ticksSinceSet_;
    ++waitingTicks_;
}

void DemoClock::SetTime(float value) {
    time_ = value;
    timeSet_ = value;
    ticksSinceSet_ = 0;
    waitingTicks_ = 0;
    carriedUnits_ = 0.0;
    lastTick_ = source_();
}

} // namespace ostrel
