// The tool's option table: how one declared table reads a command line, and the one-line usage
// error each kind of mistake gets.
#include "tools/toolkit/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel::tool {
namespace {

// One option of each kind: --count a whole number from 1 to 9 with default 3, --size with default
// 640x480, --at a list of scene times, and --from show seconds up to 60, where aboveMin makes 0
// itself a bad value. There are also a required -o and --force, which has no kind and so takes no
// value.
constexpr OptionSyntax kOptions[] = {
    {.name = "--count",
     .kind = ValueKind::Whole,
     .value = "N",
     .help = "how many",
     .fallback = "3",
     .min = 1,
     .max = 9},
    {.name = "--size", .kind = ValueKind::Size, .value = "WxH", .help = "the canvas", .fallback = "640x480"},
    {.name = "--at", .kind = ValueKind::SceneTimes, .value = "T[,T...]", .help = "when"},
    {.name = "--from",
     .kind = ValueKind::ShowSeconds,
     .value = "S",
     .help = "start",
     .min = 0,
     .max = 60,
     .aboveMin = true},
    {.name = "-o", .kind = ValueKind::Text, .value = "OUT", .help = "where to", .required = true},
    {.name = "--force", .help = "overwrite"},
};
// The command takes one or two positional arguments: none gives "missing argument" and three give
// "too many arguments".
constexpr CommandSyntax kCommand{"demo", "IN [MORE]", 1, 2, kOptions, "does a demo"};

struct Outcome {
    ParseOutcome outcome;
    std::string out;
    std::string err;
};

// Both streams are captured before the call and read back after it, so each test sees what went to
// stdout apart from stderr.
Outcome parse(const std::vector<std::string>& args, ParsedArgs& parsed) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const ParseOutcome outcome = parseCommandLine(kCommand, args, parsed);
    std::string out = testing::internal::GetCapturedStdout();
    return {outcome, std::move(out), testing::internal::GetCapturedStderr()};
}

TEST(OptionTableTest, ReadsEveryKindAndFallsBackToTheTablesDefaults) {
    ParsedArgs parsed;
    const Outcome result =
        parse({"in", "--count=7", "--at", "1,2.5s", "--from", "375f", "-o", "out", "--force"}, parsed);
    ASSERT_EQ(result.outcome, ParseOutcome::Run) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(parsed.positional, std::vector<std::string>{"in"});
    EXPECT_EQ(parsed.whole("--count"), 7);
    ASSERT_EQ(parsed.times("--at").size(), 2u);
    EXPECT_EQ(parsed.times("--at")[1].unit, TimeUnit::Seconds);
    // "375f" is 375 frames read as 12.5 show seconds, i.e. 30 frames per second.
    EXPECT_DOUBLE_EQ(parsed.seconds("--from"), 12.5);
    EXPECT_EQ(parsed.text("-o"), "out");
    EXPECT_TRUE(parsed.flag("--force"));
    // Not given: the table's default, read as if typed, and known as not given.
    EXPECT_FALSE(parsed.given("--size"));
    EXPECT_EQ(parsed.size("--size").width, 640);
    EXPECT_EQ(parsed.size("--size").height, 480);

    // Parsing into the same ParsedArgs again keeps nothing from the first command line: the count
    // returns to 3, the flag to false and the time list to empty.
    ASSERT_EQ(parse({"in", "-o", "out"}, parsed).outcome, ParseOutcome::Run);
    EXPECT_EQ(parsed.whole("--count"), 3);
    EXPECT_FALSE(parsed.flag("--force"));
    EXPECT_TRUE(parsed.times("--at").empty());
}

// The later --count 5 replaces 2, and everything after "--" is positional, so the "--force" there
// is an argument and not the flag.
TEST(OptionTableTest, DoubleDashEndsTheOptionsAndTheLastOfARepeatedOptionCounts) {
    ParsedArgs parsed;
    ASSERT_EQ(parse({"--count", "2", "-o", "a", "--count", "5", "--", "-in", "--force"}, parsed).outcome,
              ParseOutcome::Run);
    EXPECT_EQ(parsed.positional, (std::vector<std::string>{"-in", "--force"}));
    EXPECT_FALSE(parsed.flag("--force"));
    EXPECT_EQ(parsed.whole("--count"), 5);
    EXPECT_EQ(parsed.text("-o"), "a");
    // A lone "-" and a negative number are arguments, not options.
    ASSERT_EQ(parse({"-", "-5", "-o", "a"}, parsed).outcome, ParseOutcome::Run);
    EXPECT_EQ(parsed.positional, (std::vector<std::string>{"-", "-5"}));
}

TEST(OptionTableTest, EachMistakeIsOneLineNamingItAndTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"in", "-o", "a", "--bogus", "3"}, "unknown option '--bogus'"},
        {{"in", "-o", "a", "-x"}, "unknown option '-x'"},
        {{"in", "-o"}, "option -o needs a value"},
        {{"in", "--count", "-o", "a"}, "option --count needs a value"},
        {{"in", "-o", "a", "--count", "10"}, "bad value '10' for --count (a whole number from 1 to 9)"},
        {{"in", "-o", "a", "--count", "2x"}, "bad value '2x' for --count"},
        {{"in", "-o", "a", "--size", "8x8"}, "bad value '8x8' for --size (WxH, each 16 to 8192)"},
        {{"in", "-o", "a", "--at", "1,,2"}, "bad value '1,,2' for --at"},
        {{"in", "-o", "a", "--at", "inf"}, "bad value 'inf' for --at"},
        {{"in", "-o", "a", "--from", "nan"}, "bad value 'nan' for --from"},
        {{"in", "-o", "a", "--from", "0"}, "bad value '0' for --from (show seconds, above 0 to 60"},
        {{"in", "-o", "a", "--from", "61"}, "bad value '61' for --from"},
        {{"in"}, "missing -o OUT"},
        {{"-o", "a"}, "missing argument"},
        {{"a", "b", "c", "-o", "a"}, "too many arguments"},
        {{"a", "-o", "a", "--", "b", "c"}, "too many arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ParsedArgs parsed;
        const Outcome result = parse(c.args, parsed);
        // Every mistake gives UsageError and prints nothing to stdout; stderr starts with the
        // tool's name and the message, and the usage follows on the same line.
        EXPECT_EQ(result.outcome, ParseOutcome::UsageError);
        EXPECT_EQ(result.out, "");
        // rfind from position 0 is a starts-with test, so text after the expected message, such as
        // a range note, does not fail the case.
        EXPECT_EQ(result.err.rfind("ostrel-tool: " + c.message, 0), 0u) << result.err;
        EXPECT_NE(result.err.find("; usage: ostrel-tool demo IN [MORE] [--count N]"), std::string::npos)
            << result.err;
        // Exactly one newline means the message and the usage share a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// The usage line follows the table's order; optional options are bracketed, the required -o is
// not, and --force shows no value.
TEST(OptionTableTest, HelpAndUsageAreMadeFromTheTable) {
    EXPECT_EQ(usageLine(kCommand),
              "demo IN [MORE] [--count N] [--size WxH] [--at T[,T...]] [--from S] -o OUT [--force]");
    ParsedArgs parsed;
    // --help answers even beside a mistake, as a user asking for it is about to mend one.
    const Outcome result = parse({"--count", "99", "--help"}, parsed);
    ASSERT_EQ(result.outcome, ParseOutcome::HelpShown);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("usage: ostrel-tool " + usageLine(kCommand) + "\n      does a demo\n", 0), 0u)
        << result.out;
    // Help lines put the descriptions in one column and add "(default ...)" from the fallback and
    // "(required)" where the table says so. They also list --help, which the table does not
    // declare.
    for (const char* line :
         {"  --count N      how many (default 3)\n", "  -o OUT         where to (required)\n",
          "  --force        overwrite\n", "  --help         this text\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
}

} // namespace
} // namespace ostrel::tool
