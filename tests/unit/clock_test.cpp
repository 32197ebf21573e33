#include "base/demo_clock.h"
#include "runtime/engine_config.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

std::uint32_t fakeNow = 0;
std::uint32_t fakeMilliseconds() {
    return fakeNow;
}

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fakeNow = 0;
        clock.SetFrameRate(30);
    }
    DemoClock clock{fakeMilliseconds};
};

TEST_F(ClockTest, UnitIsWholeMillisecondsPerFrame) {
    EXPECT_EQ(clock.msPerFrame(), 33u);
    EXPECT_EQ(clock.framesPerSecond(), 30.0f);
    clock.SetFrameRate(60);
    EXPECT_EQ(clock.msPerFrame(), 16u);
}

TEST_F(ClockTest, TickAddsRealTimeSinceLastTickInUnits) {
    clock.SetTime(0.0f);
    fakeNow = 66;
    clock.Tick();
    EXPECT_EQ(clock.GetTime(), 2.0f);
    fakeNow = 66 + 50;
    clock.Tick();
    EXPECT_FLOAT_EQ(clock.GetTime(), 2.0f + 50.0f / 33.0f);
}

TEST_F(ClockTest, TimeBetweenFramesArrivesInOneStep) {
    clock.SetTime(0.0f);
    fakeNow = 10000; // a ten-second load with no frame presented
    clock.Tick();
    EXPECT_NEAR(clock.GetTime(), 303.03f, 0.01f);
}

TEST_F(ClockTest, SetTimeRestartsTheTickBase) {
    fakeNow = 5000;
    clock.SetTime(0.0f);
    fakeNow = 5033;
    clock.Tick();
    EXPECT_EQ(clock.GetTime(), 1.0f);
}

TEST_F(ClockTest, FirstTickWithoutSetTimeAddsTheWholeRunTime) {
    fakeNow = 3300;
    clock.Tick();
    EXPECT_EQ(clock.GetTime(), 100.0f);
}

TEST_F(ClockTest, MillisecondCounterWrapStillGivesElapsedTime) {
    fakeNow = 0xFFFFFFF0u;
    clock.SetTime(0.0f);
    fakeNow = 0x11u; // 33 ms later, past the wrap
    clock.Tick();
    EXPECT_EQ(clock.GetTime(), 1.0f);
}

// A seek that ends part way through a WAIT: the wait's frames it presented still arrive, with the
// real time after them, at the first frame shown in real time, and only then.
TEST_F(ClockTest, WaitFramesOfAStepRunArriveAtTheNextRealTimeTick) {
    clock.SetTime(10.0f);
    clock.advanceByFrames(30);
    for (int i = 0; i < 15; ++i)
        clock.TickWaiting();
    EXPECT_EQ(clock.GetTime(), 10.0f);
    EXPECT_DOUBLE_EQ(clock.waitingUnits(), 15 * 1000.0 / 30.0 / 33.0);
    fakeNow = 1000;
    clock.advanceByFrames(0);
    EXPECT_EQ(clock.GetTime(), 10.0f) << "back in real time, still before the wait";
    fakeNow = 1000 + 495; // the rest of the wait, slept
    clock.Tick();
    EXPECT_NEAR(clock.GetTime(), 10.0f + 15 * 1000.0f / 30.0f / 33.0f + 15.0f, 1e-4f);
    EXPECT_EQ(clock.waitingUnits(), 0.0);
    fakeNow += 33;
    clock.Tick();
    EXPECT_NEAR(clock.GetTime(), 10.0f + 15 * 1000.0f / 30.0f / 33.0f + 16.0f, 1e-4f) << "added once";
    // In real time a waiting frame counts nothing: the sleep itself is the wait.
    clock.TickWaiting();
    EXPECT_EQ(clock.waitingUnits(), 0.0);
}

TEST(LetterboxTest, HeightIsTruncatedSixteenByNine) {
    EXPECT_EQ(letterboxHeightFor(640), 360);
    EXPECT_EQ(letterboxHeightFor(800), 450);
    EXPECT_EQ(letterboxHeightFor(1024), 576);
    EXPECT_EQ(letterboxHeightFor(320), 180);
    EXPECT_EQ(letterboxHeightFor(100), 56); // 56.25
}

} // namespace
} // namespace ostrel
