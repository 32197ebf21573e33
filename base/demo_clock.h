// The time base of everything that moves, in units of msPerFrame milliseconds ("frames").
// It advances only when a frame is presented: a long load or a WAIT is added in one step at
// the next Tick.
#pragma once

#include <cstdint>

namespace ostrel {

// Milliseconds since the process started, wrapping at 2^32 like the clock arithmetic expects.
std::uint32_t processMilliseconds();

class DemoClock {
  public:
    using MillisecondSource = std::uint32_t (*)();

    explicit DemoClock(MillisecondSource source = processMilliseconds) : source_(source) {}

    // msPerFrame = 1000 / frames in whole milliseconds, so 30 gives 33 ms, not 33.33.
    void SetFrameRate(unsigned frames);
    // For captures: from now on every Tick adds exactly 1/framesPerSecond s of show time, whatever
    // the real time, so the same frames always see the same clock. 0 goes back to real time, the
    // next Tick adding what passed since this call.
    void advanceByFrames(unsigned framesPerSecond);
    void Tick();
    // A frame presented while the script waits (a capture or a seek shows a WAIT as frames): its
    // step is counted, but the time stays as the wait found it until the next Tick adds every such
    // step with its own, as a real WAIT's time arrives in one step at the frame after it. In real
    // time it does nothing: the next Tick adds the wait anyway.
    void TickWaiting();
    // Clock units a waiting frame has counted that no Tick has added yet.
    double waitingUnits() const;
    float GetTime() const { return time_; }
    void SetTime(float value);

    std::uint32_t msPerFrame() const { return msPerFrame_; }
    float framesPerSecond() const { return framesPerSecond_; }

  private:
    MillisecondSource source_;
    std::uint32_t lastTick_ = 0;
    std::uint32_t msPerFrame_ = 33;
    float framesPerSecond_ = 30.0f;
    float time_ = 0.0f;
    // Frame steps: the time is the value last set plus the ticks since then, each worth
    // 1 / stepRate_ s, computed from the count so that no rounding piles up over a long show.
    unsigned stepRate_ = 0;
    float timeSet_ = 0.0f;
    std::uint64_t ticksSinceSet_ = 0;
    // Steps of waiting frames among ticksSinceSet_ that time_ does not show yet.
    std::uint64_t waitingTicks_ = 0;
    // Waiting steps carried over a change of rate, added by the next Tick.
    double carriedUnits_ = 0.0;
};

} // namespace ostrel
