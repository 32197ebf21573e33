// Where the preview's keys take the show.
#include "runtime/preview_jump.h"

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

} // namespace
} // namespace ostrel
