// Where the preview's keys take the show.
#include "runtime/preview_jump.h"
#include "runtime/preview_loop.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(PreviewJumpTest, KeysMoveByTheirSpanAndNeverBeforeTheStart) {
    struct Case {
        double now;
        PreviewJump jump;
        double target;
    };
    const Case cases[] = {
        {5.5, PreviewJump::ForwardSecond, 6.5}, {5.5, PreviewJump::BackSecond, 4.5},
        {5.5, PreviewJump::ForwardTen, 15.5},   {15.5, PreviewJump::BackTen, 5.5},
        {0.4, PreviewJump::BackSecond, 0.0},    {9.9, PreviewJump::BackTen, 0.0},
        {0.0, PreviewJump::BackSecond, 0.0},    {150.25, PreviewJump::Start, 0.0},
        {0.0, PreviewJump::ForwardSecond, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(jumpTarget(c.now, c.jump), c.target) << "from " << c.now;
}

// Keys pressed in turn on a loop: "[" (start) and "]" (end) at a show time, "\\" clears.
TEST(PreviewLoopTest, KeysSetTheLoopOnlyWhereItHasAnEndAfterItsStart) {
    struct Case {
        const char* keys; // s: "[" at the time, e: "]" at it, c: clear
        double times[3];
        double start;
        double end;
        bool active;
    };
    const Case cases[] = {
        {"se", {2.0, 5.0}, 2.0, 5.0, true},         // the usual order
        {"e", {5.0}, 0.0, 5.0, true},               // no start: from the show's start
        {"es", {5.0, 2.0}, 2.0, 5.0, true},         // the end first, then a start before it
        {"es", {5.0, 7.0}, 7.0, -1.0, false},       // a start after the end drops the end
        {"se", {5.0, 2.0}, 5.0, -1.0, false},       // an end before the start is refused
        {"se", {5.0, 5.0}, 5.0, -1.0, false},       // so is an empty loop
        {"sec", {2.0, 5.0, 0.0}, 0.0, -1.0, false}, // cleared
        {"see", {2.0, 5.0, 9.0}, 2.0, 9.0, true},   // a later end moves it
    };
    for (const Case& c : cases) {
        LoopSpan loop;
        for (int i = 0; c.keys[i] != '\0'; ++i) {
            if (c.keys[i] == 's')
                loop = loop.withStart(c.times[i]);
            else if (c.keys[i] == 'e')
                loop = loop.withEnd(c.times[i]);
            else
                loop = {};
        }
        EXPECT_DOUBLE_EQ(loop.start, c.start) << c.keys;
        EXPECT_DOUBLE_EQ(loop.end, c.end) << c.keys;
        EXPECT_EQ(loop.active(), c.active) << c.keys;
    }
}

TEST(PreviewLoopTest, TheShowWrapsAtTheEndAndNotBefore) {
    const LoopSpan loop{2.0, 5.0};
    EXPECT_FALSE(loop.wraps(1.0));
    EXPECT_FALSE(loop.wraps(4.99));
    EXPECT_TRUE(loop.wraps(5.0));
    EXPECT_TRUE(loop.wraps(30.0)); // a jump past the end comes back too
    EXPECT_FALSE(LoopSpan{}.wraps(30.0));
}

} // namespace
} // namespace ostrel
