// The player's frame-times record: a failed write is reported when the file closes, and a stop
// signal's flush writes out every whole line buffered so far.
#include "runtime/frame_times.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel {
namespace {

TEST(FrameTimesTest, AWriteThatFailsIsReportedAtClose) {
    struct Case {
        std::string path;
        bool written;
    };
    const test::TempDir folder;
    for (const Case& c : std::vector<Case>{{folder.file("times.txt"), true}, {"/dev/full", false}}) {
        SCOPED_TRACE(c.path);
        FrameTimesWriter writer;
        ASSERT_TRUE(writer.open(c.path));
        for (int i = 0; i < 100; ++i)
            writer.frame(static_cast<float>(i), 1);
        EXPECT_EQ(writer.close(), c.written);
    }
}

TEST(FrameTimesTest, TheFlushAtAStopWritesEveryLineSoFarAndNothingAfter) {
    const test::TempDir folder;
    FrameTimesWriter writer;
    ASSERT_TRUE(writer.open(folder.file("times.txt")));
    for (int i = 0; i < 3; ++i)
        writer.frame(static_cast<float>(i), 2);
    writer.flushAtExit();
    writer.frame(3.0f, 2);
    const std::string text = test::readText(folder.file("times.txt"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_EQ(text.rfind("# show_time frame_us scene_slot\n0.000 ", 0), 0u) << text;
    EXPECT_NE(text.find("\n2.000 "), std::string::npos) << text;
    EXPECT_EQ(text.find("\n3.000 "), std::string::npos) << text;
}

} // namespace
} // namespace ostrel
