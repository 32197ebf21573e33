/*
 * Checks the debug log's line format, that overlong text is cut rather than overrun, and, in
 * builds without OSTREL_DEBUG_LOG, that opening the file channel creates no file. Each test
 * installs a capture callback on the shared DebugLog instance and clears it with nullptr before
 * asserting, so later tests start with no callback.
 */
#include "base/debug_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

TEST(DebugLogTest, LinesCarryTwoDigitLevelAndText) {
    std::vector<std::string> lines;
    DebugLog::instance().setCapture([&](std::string_view line) { lines.emplace_back(line); });
    OSTREL_LOG(5, "Houston, %s", "we have a problem");
    OSTREL_LOG(1, "LWOLDR(ReadPOLS) - File %s contains polygons with more than three vertices!", "a.lwo");
    DebugLog::instance().setCapture(nullptr);
    // Logged after the callback is cleared, so the count of exactly two shows that clearing stops
    // capture.
    OSTREL_LOG(1, "not captured");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[ 05 ] - Houston, we have a problem");
    EXPECT_EQ(lines[1],
              "[ 01 ] - LWOLDR(ReadPOLS) - File a.lwo contains polygons with more than three vertices!");
}

TEST(DebugLogTest, OverlongTextIsCutNotOverrun) {
    std::string captured;
    DebugLog::instance().setCapture([&](std::string_view line) { captured = line; });
    const std::string huge(5000, 'z');
    OSTREL_LOG(1, "%s", huge.c_str());
    DebugLog::instance().setCapture(nullptr);
    // The test fixes no exact limit: only that the cut falls between 500 and 5000 characters and
    // the prefix survives.
    EXPECT_GT(captured.size(), 500u);
    EXPECT_LT(captured.size(), huge.size());
    EXPECT_EQ(captured.substr(0, 9), "[ 01 ] - ");
}

#if !defined(OSTREL_DEBUG_LOG)
TEST(DebugLogTest, ShippedOpenCreatesNoFile) {
    const std::string path = ::testing::TempDir() + "ostrel_debug_log_test.log";
    std::remove(path.c_str());
    EXPECT_TRUE(DebugLog::instance().Open(DebugLog::kFileChannel | DebugLog::kConsoleChannel, path.c_str()));
    EXPECT_FALSE(DebugLog::instance().fileChannelOpen());
    EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);
    DebugLog::instance().Close();
}
#endif

} // namespace
} // namespace ostrel
