// What the player makes of its command line and of its setup dialog's answers.
#include "base/demo_clock.h"
#include "player/command_line.h"
#include "player/setup_dialog.h"
#include "runtime/startup_times.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

// argv[0] is the program name, so "ostrel" goes in front; the vector is a copy, and its data()
// stays valid for the whole call.
PlayerOptions parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "ostrel");
    return parsePlayerOptions(static_cast<int>(arguments.size()), arguments.data());
}

// With no arguments the action is Play, and setup, windowed and datafile are all unset.
TEST(PlayerOptionsTest, NoArgumentsPlaysTheShowAsMade) {
    const PlayerOptions options = parse({});
    EXPECT_EQ(options.action, PlayerOptions::Action::Play);
    EXPECT_FALSE(options.setup);
    EXPECT_FALSE(options.windowed);
    EXPECT_TRUE(options.datafile.empty());
}

// Options combine in any order; --datafile takes either the next argument, spaces kept, or the
// text after "=".
TEST(PlayerOptionsTest, OptionsAddToThePlay) {
    const PlayerOptions options =
        parse({"--windowed", "--datafile", "show dir/", "--startup-times", "--setup", "--verbose"});
    EXPECT_EQ(options.action, PlayerOptions::Action::Play);
    EXPECT_TRUE(options.setup);
    EXPECT_TRUE(options.windowed);
    EXPECT_TRUE(options.startupTimes);
    EXPECT_FALSE(parse({}).startupTimes);
    EXPECT_TRUE(options.verbose);
    EXPECT_FALSE(parse({}).verbose);
    EXPECT_EQ(options.datafile, "show dir/");
    EXPECT_EQ(parse({"--datafile=a.dat"}).datafile, "a.dat");
    EXPECT_EQ(parse({"--frame-times", "frames.txt"}).frameTimes, "frames.txt");
    EXPECT_TRUE(options.frameTimes.empty());
    EXPECT_EQ(parse({"--help"}).action, PlayerOptions::Action::Help);
    // A --version beside a play option still makes the action Version.
    EXPECT_EQ(parse({"--windowed", "--version"}).action, PlayerOptions::Action::Version);
    EXPECT_EQ(parse({}).from, 0.0);
    EXPECT_EQ(parse({"--from", "150"}).from, 150.0);
    EXPECT_EQ(parse({"--from", "12.5", "--windowed"}).from, 12.5);
    // The tools' time syntax, converted to show seconds as capture converts it.
    const struct {
        const char* text;
        double seconds;
    } times[] = {{"12.5s", 12.5}, {"375f", 12.5}, {"380u", 380 * 0.033}, {"0f", 0.0}, {"86400s", 86400.0}};
    // The units: s is seconds, f frames at 30 per second (375f = 12.5 s), u units of 0.033 s (380u
    // = 12.54 s), and a plain number seconds; 86400 s is accepted as the top.
    for (const auto& t : times)
        EXPECT_DOUBLE_EQ(parse({"--from", t.text}).from, t.seconds) << t.text;
    EXPECT_TRUE(parse({"--windowed", "--dev"}).dev);
    EXPECT_FALSE(options.dev);
}

TEST(PlayerOptionsTest, LoopIsTwoShowTimesInOrder) {
    struct Case {
        const char* text;
        bool valid;
        double start;
        double end;
    };
    // A range is "A-B" with A strictly before B and each end from 0 to 86400 s, units allowed.
    // "60f-2s" fails because 60 frames is also 2 s, and "0-2592001f" fails because those frames
    // are just over 86400 s; spaces, a missing end, a third time and a leading dash fail too.
    const Case cases[] = {
        {"2-4", true, 2.0, 4.0},         {"0-150.5", true, 0.0, 150.5}, {"12.25-12.5", true, 12.25, 12.5},
        {"4-2", false, 0.0, 0.0},        {"3-3", false, 0.0, 0.0},      {"2", false, 0.0, 0.0},
        {"-4", false, 0.0, 0.0},         {"2-", false, 0.0, 0.0},       {"2-4-6", false, 0.0, 0.0},
        {"a-b", false, 0.0, 0.0},        {"2 - 4", false, 0.0, 0.0},    {"0-86401", false, 0.0, 0.0},
        {"", false, 0.0, 0.0},           {"60f-2s", false, 0.0, 0.0},   {"2x-4", false, 0.0, 0.0},
        {"0-2592001f", false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // -7 is a sentinel: a rejected range must leave both outputs as they were.
        double start = -7.0;
        double end = -7.0;
        EXPECT_EQ(parseLoopRange(c.text, start, end), c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(start, c.start) << c.text;
            EXPECT_DOUBLE_EQ(end, c.end) << c.text;
        } else {
            EXPECT_EQ(start, -7.0) << c.text; // untouched
            EXPECT_EQ(end, -7.0) << c.text;
        }
    }
    const PlayerOptions looped = parse({"--loop", "2-4"});
    EXPECT_EQ(looped.action, PlayerOptions::Action::Play);
    EXPECT_EQ(looped.loopStart, 2.0);
    EXPECT_EQ(looped.loopEnd, 4.0);
    // Without --loop the loop end is negative.
    EXPECT_LT(parse({}).loopEnd, 0.0);
    EXPECT_EQ(parse({"--loop", "4-2"}).problem,
              "--loop needs A-B, two show times (12.5s, 375f, 380u; plain: seconds) with A before B");
    // A --loop with no value is BadUsage; a bad value gets the problem text that spells out A and
    // B.
    EXPECT_EQ(parse({"--loop"}).action, PlayerOptions::Action::BadUsage);
}

// The kernel's start of the process lies before the clock's own start (taken while the program's
// statics were set up), by no more than loading the program takes; a misread field of the kernel's
// record would give a time from boot or a count of pages instead.
TEST(StartupTimesTest, ProcessAgeIsCountedFromTheKernelsStartOfTheProcess) {
    const long age = millisecondsSinceProcessStart();
    const auto sinceStatics = static_cast<long>(processMilliseconds());
    // Ten milliseconds of slack: a tick count rounded down can put the process age just below the
    // time since statics.
    EXPECT_GE(age + 10, sinceStatics); // the kernel counts in 10 ms ticks
    // The 5 s ceiling is what catches a misread field, which would give a far larger number.
    EXPECT_LT(age, sinceStatics + 5000);
}

// Every case is BadUsage with its own text: a bare file name counts as an unknown option, an empty
// --datafile or --frame-times value is as bad as none, and --help beside an unknown option still
// reports the error.
TEST(PlayerOptionsTest, AnythingElseIsABadCommandLine) {
    constexpr const char* kFromProblem =
        "--from needs a show time (12.5s, 375f, 380u; plain: seconds), 0 to 86400 s";
    // For --from, -1 is below 0, 86401 and 2592001f are above 86400 s, h is no unit, "s" has no
    // number, and NaN and infinity are refused.
    const struct {
        std::vector<const char*> arguments;
        const char* problem;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"ZUVEDER.DAT"}, "unknown option 'ZUVEDER.DAT'"},
        {{"--datafile"}, "--datafile needs a path"},
        {{"--datafile="}, "--datafile needs a path"},
        {{"--frame-times"}, "--frame-times needs a file"},
        {{"--frame-times", ""}, "--frame-times needs a file"},
        {{"--help", "-x"}, "unknown option '-x'"},
        {{"--from"}, kFromProblem},
        {{"--from", "-1"}, kFromProblem},
        {{"--from", "86401"}, kFromProblem},
        {{"--from", "2592001f"}, kFromProblem},
        {{"--from", "12h"}, kFromProblem},
        {{"--from", "s"}, kFromProblem},
        {{"--from", "nan"}, kFromProblem},
        {{"--from", "infs"}, kFromProblem},
    };
    for (const auto& c : cases) {
        const PlayerOptions options = parse(c.arguments);
        EXPECT_EQ(options.action, PlayerOptions::Action::BadUsage) << c.problem;
        EXPECT_EQ(options.problem, c.problem);
    }
}

TEST(SetupDialogTest, OpensWithTheConfigurationsOwnBoxesAndTheFourFixedTicks) {
    EngineConfig config;
    config.bitsPerPixel = 16;
    config.fullscreen = 0;
    config.noSound = 1;
    config.bilinear = config.mipMapping = config.sixteenBit = config.stereo = 0;
    // bits16 and noSound follow the configuration's bitsPerPixel of 16 and noSound of 1, while
    // bilinear, mipMapping, sixteenBit and stereo open ticked although the configuration has them
    // at 0.
    const SetupDialogChoices choices = openingChoices(config);
    EXPECT_TRUE(choices.bits16);
    EXPECT_FALSE(choices.fullscreen);
    EXPECT_TRUE(choices.noSound);
    EXPECT_TRUE(choices.bilinear && choices.mipMapping && choices.sixteenBit && choices.stereo);
    EXPECT_FALSE(openingChoices(EngineConfig{}).bits16);
}

TEST(SetupDialogTest, ReadsTheListTextsAndBoxesBackIntoTheConfiguration) {
    EngineConfig config;
    config.width = 1024;
    config.letterbox = 0;
    config.reserved = 1;
    SetupDialogChoices choices;
    choices.resolution = "800 x 600";
    choices.sampleRate = "22050 Hz";
    choices.bits16 = true;
    choices.stereo = true;
    choices.noSound = true;
    // "800 x 600" becomes width 800 and height 600, "22050 Hz" the sample rate and a ticked bits16
    // a depth of 16; boxes left unset, such as fullscreen, write 0.
    readBackChoices(choices, config);
    EXPECT_EQ(config.width, 800);
    EXPECT_EQ(config.height, 600);
    EXPECT_EQ(config.sampleRate, 22050);
    EXPECT_EQ(config.bitsPerPixel, 16);
    EXPECT_EQ(config.fullscreen, 0);
    EXPECT_EQ(config.bilinear, 0);
    EXPECT_EQ(config.mipMapping, 0);
    EXPECT_EQ(config.sixteenBit, 0);
    EXPECT_EQ(config.stereo, 1);
    EXPECT_EQ(config.noSound, 1);
    // The dialog cannot change these.
    EXPECT_EQ(config.letterbox, 0);
    EXPECT_EQ(config.reserved, 1);

    choices.resolution = "1024 x 768";
    choices.sampleRate = "8000 Hz";
    choices.bits16 = false;
    readBackChoices(choices, config);
    EXPECT_EQ(config.width, 1024);
    EXPECT_EQ(config.height, 768);
    EXPECT_EQ(config.sampleRate, 8000);
    // An unticked bits16 means 32 bits per pixel.
    EXPECT_EQ(config.bitsPerPixel, 32);
}

} // namespace
} // namespace ostrel
