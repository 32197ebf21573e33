// The tools' time syntax: what each written time reads as, and what it means as scene frames and
// as show seconds.
#include "tools/toolkit/time_option.h"

#include <gtest/gtest.h>

namespace ostrel::tool {
namespace {

TEST(TimeOptionTest, EachWrittenTimeReadsAndConvertsAsItsUnitSays) {
    struct Case {
        const char* text;
        double frames25; // scene frames in a scene of 25 frames a second
        double showSeconds;
    };
    const Case cases[] = {
        {"15", 15.0, 15.0},     // plain: the option's own unit
        {"12.5s", 312.5, 12.5}, // scene seconds at the scene's rate; show seconds as they are
        {"375f", 375.0, 12.5},  // scene frames; 30 frames a second of show time
        {"380u", 380.0, 12.54}, // one scene frame per clock unit; 33 ms each
        {"0u", 0.0, 0.0},       {"-2.5f", -2.5, -2.5 / 30.0}, // the range is each option's to judge
        {"1e1s", 250.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TimeValue value;
        ASSERT_TRUE(parseTime(c.text, value));
        EXPECT_DOUBLE_EQ(sceneFramesOf(value, 25.0), c.frames25);
        EXPECT_NEAR(showSecondsOf(value), c.showSeconds, 1e-12);
    }
}

TEST(TimeOptionTest, RefusesAnythingButOneNumberAndOneUnit) {
    for (const char* text :
         {"", "s", "12.5 s", "12.5ss", "12.5m", "1,5", "inf", "nanf", "0x10", " 3", "3 ", "12.5S", "u380"}) {
        TimeValue value;
        EXPECT_FALSE(parseTime(text, value)) << '"' << text << '"';
    }
}

TEST(TimeOptionTest, ListsKeepTheirOrderAndRefuseAnEmptyItem) {
    std::vector<TimeValue> values;
    ASSERT_TRUE(parseTimeList("0,1s,30u", values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1].unit, TimeUnit::Seconds);
    EXPECT_DOUBLE_EQ(sceneFramesOf(values[1], 30.0), 30.0);
    EXPECT_EQ(values[2].unit, TimeUnit::Units);
    for (const char* text : {"1,,2", "1,", ",1"}) {
        std::vector<TimeValue> refused;
        EXPECT_FALSE(parseTimeList(text, refused)) << text;
    }
}

TEST(TimeOptionTest, DescribesASceneFrameInAllThreeUnits) {
    EXPECT_EQ(describeSceneFrame(15.0, 30.0), "15f = 0.5s = 15u");
    EXPECT_EQ(describeSceneFrame(375.0, 25.0), "375f = 15s = 375u");
}

} // namespace
} // namespace ostrel::tool
