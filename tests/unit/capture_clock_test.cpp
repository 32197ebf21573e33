// The capture's time: samples per frame over long runs, the clock stepped by frames, and waits
// that present frames instead of sleeping.
#include "base/demo_clock.h"
#include "runtime/frame_target.h"
#include "runtime/frame_timeline.h"
#include "runtime/system.h"
#include "runtime/system_script_host.h"
#include "script/script_command.h"
#include "script/script_context.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ostrel {
namespace {

TEST(FrameTimelineTest, AnHourOfFramesDriftsByNoSample) {
    for (const std::uint32_t fps : {1u, 7u, 24u, 25u, 30u, 50u, 60u, 144u, 240u}) {
        SCOPED_TRACE(fps);
        const FrameTimeline timeline(fps, 44100);
        const std::uint32_t low = 44100 / fps;
        const std::uint32_t high = low + (44100 % fps != 0 ? 1 : 0);
        // What the capture does: one frame's samples after another, summed.
        std::uint64_t mixed = 0;
        for (std::uint64_t frame = 0; frame < std::uint64_t{fps} * 3600; ++frame) {
            const std::uint32_t samples = timeline.samplesOf(frame);
            ASSERT_TRUE(samples == low || samples == high) << "frame " << frame << ": " << samples;
            mixed += samples;
            if ((frame + 1) % fps == 0) {
                ASSERT_EQ(mixed, (frame + 1) / fps * 44100) << "after frame " << frame;
            }
        }
    }
}

TEST(FrameTimelineTest, FrameAtTimeIsTheFirstFrameStartingThere) {
    const FrameTimeline timeline(30, 44100);
    const struct {
        double seconds;
        std::uint64_t frame;
    } cases[] = {{0.0, 0}, {-1.0, 0}, {0.5, 15}, {0.51, 16}, {1.1, 33}, {1.0 / 3.0, 10}, {3600.0, 108000}};
    for (const auto& c : cases)
        EXPECT_EQ(timeline.frameAt(c.seconds), c.frame) << c.seconds;
    EXPECT_EQ(timeline.firstSample(15), 22050u);
    EXPECT_DOUBLE_EQ(timeline.secondsAt(45), 1.5);
}

std::uint32_t frozenMilliseconds() {
    return 123456;
}

std::uint32_t racingMilliseconds() {
    static std::uint32_t now = 0;
    return now += 1000;
}

TEST(FrameClockTest, EveryTickIsOneFrameOfShowTimeWhateverTheRealTime) {
    for (auto source : {frozenMilliseconds, racingMilliseconds}) {
        DemoClock clock(source);
        clock.SetFrameRate(30);
        clock.advanceByFrames(30);
        clock.Tick();
        // 1/30 s in units of 33 ms.
        EXPECT_FLOAT_EQ(clock.GetTime(), 1000.0f / 30.0f / 33.0f);
        clock.SetTime(0.0f);
        for (int i = 0; i < 30; ++i)
            clock.Tick();
        EXPECT_FLOAT_EQ(clock.GetTime(), 1000.0f / 33.0f);
    }
}

TEST(FrameClockTest, AnHourOfTicksLandsOnTheHour) {
    DemoClock clock(frozenMilliseconds);
    clock.SetFrameRate(30);
    clock.SetTime(150.0f);
    clock.advanceByFrames(25);
    for (int i = 0; i < 25 * 3600; ++i)
        clock.Tick();
    // Summing a float step 90000 times would be off by several units.
    EXPECT_EQ(clock.GetTime(), static_cast<float>(150.0 + 3600000.0 / 33.0));
}

class CountingTarget : public FrameTarget {
  public:
    void present() override { ++frames; }
    int frames = 0;
};

// A WAIT leaves the clock alone: the next PLAY reads the time from before it, and the frame that
// PLAY presents adds the wait's frames with its own, as the real clock adds the time slept.
TEST(FrameClockTest, WaitPresentsWholeFramesForItsLengthAndNeverSleeps) {
    System system;
    system.SetFrameRate(30);
    CountingTarget target;
    system.presentTo(target, 30);
    SystemScriptHost host(system);
    ScriptContext context(&host);
    const struct {
        const char* line;
        int frames;
    } cases[] = {{"WAIT 1000", 30}, {"WAIT 50", 2}, {"WAIT 33", 1},      {"WAIT 34", 2},
                 {"WAIT 0", 0},     {"WAIT -5", 0}, {"WAIT 60000", 1800}};
    const auto started = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        target.frames = 0;
        system.SetTime(5.0f);
        EXPECT_TRUE(commandWait(context, c.line));
        EXPECT_EQ(target.frames, c.frames) << c.line;
        EXPECT_EQ(system.GetTime(), 5.0f) << c.line;
        system.Flip();
        EXPECT_FLOAT_EQ(system.GetTime(), static_cast<float>(5.0 + (c.frames + 1) * 1000.0 / 30.0 / 33.0))
            << c.line;
    }
    // Setting the clock in between drops what the wait would have added.
    EXPECT_TRUE(commandWait(context, "WAIT 1000"));
    system.SetTime(0.0f);
    system.Flip();
    EXPECT_FLOAT_EQ(system.GetTime(), static_cast<float>(1000.0 / 30.0 / 33.0));
    // A minute of waits presented, not slept.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

} // namespace
} // namespace ostrel
