/*
 * Tests the path a script takes from bytes to commands. forEachScriptLine splits raw bytes into
 * lines, LineScanner reads each line's words and numbers, and RunScript finds the script in a
 * mounted TPF image and sends each line to a command table. Some tests use a recording table, so
 * only dispatch is checked; others use the real commands through a SystemScriptHost over a System.
 * The last suite captures the one log line written when a failing command stops the script.
 */
#include "base/debug_log.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "runtime/system.h"
#include "runtime/system_script_host.h"
#include "script/line_scanner.h"
#include "script/script_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Copies the characters as bytes, the form forEachScriptLine and tpf::writeImage take.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The callback returns true to keep scanning, so every line up to the end is collected.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    forEachScriptLine(bytesOf(text), [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

TEST(ScriptLines, OnlyCrLfEndsALine) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(linesOf("A\r\nB\r\n"), (Lines{"A", "B"}));
    EXPECT_EQ(linesOf("A\r\nB"), (Lines{"A", "B"})) << "last line without CR LF still runs";
    EXPECT_EQ(linesOf("A\r\n\r\nB\r\n"), (Lines{"A", "B"})) << "empty line skipped";
    // A lone LF or CR is kept as an ordinary character inside the line.
    EXPECT_EQ(linesOf("A\nB\rC"), (Lines{"A\nB\rC"})) << "lone LF or CR does not end a line";
    EXPECT_EQ(linesOf("\r\n\r\n"), Lines{});
    EXPECT_EQ(linesOf("A\r"), (Lines{"A\r"}));
    EXPECT_EQ(linesOf(""), Lines{});
}

TEST(ScriptLines, LongLineIsCutAndTheNextLineStillFound) {
    const std::string longLine(400, 'x');
    const auto lines = linesOf(longLine + "\r\nNEXT\r\n");
    ASSERT_EQ(lines.size(), 2u);
    // The 400 x's are cut to 255, and the 145 left over are dropped rather than returned as a line
    // of their own, which is why the second line is NEXT.
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], "NEXT");
}

TEST(LineScannerTest, NumbersFollowCPrefixes) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // "08" and "0xg" stop before their first digit that is not valid and read 0. "4294967295"
    // reads -1 and "2147483648" reads INT32_MIN, so values wrap into 32 bits instead of failing.
    const Case cases[] = {
        {"10", 10},
        {"010", 8},
        {"0x10", 16},
        {"0X1f", 31},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"4294967295", -1},
        {"-0x10", -16},
        {"08", 0},
        {"0xg", 0},
        {"12abc", 12},
        {"2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        LineScanner scanner(c.text);
        const auto value = scanner.number();
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

TEST(LineScannerTest, MissingArgumentStopsAllLaterOnes) {
    LineScanner scanner("PLAY 1 x 3");
    EXPECT_EQ(scanner.word(), "PLAY");
    EXPECT_EQ(scanner.number(), 1);
    // The 'x' fails here, and the scanner stays failed after that.
    EXPECT_FALSE(scanner.number().has_value());
    EXPECT_FALSE(scanner.number().has_value()) << "3 must not be read after a failed argument";
    LineScanner empty("  \t ");
    EXPECT_FALSE(empty.word().has_value());
}

TEST(LineScannerTest, WordsSplitOnEveryWhiteSpaceAndAreCut) {
    // Tab, vertical tab, form feed, CR and LF each separate words.
    LineScanner scanner("a\tb\vc\fd\re\nf");
    for (const char* expected : {"a", "b", "c", "d", "e", "f"})
        EXPECT_EQ(scanner.word(), expected);
    const std::string line = std::string(300, 'n') + " 5";
    LineScanner longWord(line);
    EXPECT_EQ(longWord.word(), std::string(255, 'n'));
    EXPECT_EQ(longWord.number(), 5) << "the rest of a cut word is skipped, not read as the next argument";
}

// A command table that records what ran, so dispatch can be checked without the real commands.
std::vector<std::string> ran;
// Both handlers record the line. fail returns false, which RunScript takes as the command stopping
// the script.
bool record(ScriptContext&, std::string_view line) {
    ran.emplace_back(line);
    return true;
}
bool fail(ScriptContext&, std::string_view line) {
    ran.emplace_back(line);
    return false;
}
// The ";" entry lets "; LOAD a 1" dispatch as a comment. ";LOAD" matches no keyword, so it does
// nothing.
const ScriptCommand kRecordingTable[] = {{"LOAD", record}, {"PLAY", record}, {"STOP", fail}, {";", record}};

class ScriptRunTest : public ::testing::Test {
  protected:
    // The script is always stored as SCRIPT.TSS and looked up under name. There is no host,
    // because the recording handlers never use it. EXPECT is used because a fatal ASSERT cannot
    // return a bool.
    bool run(std::string_view script, std::string_view name = "SCRIPT.TSS") {
        ran.clear();
        std::vector<std::uint8_t> image;
        EXPECT_TRUE(tpf::writeImage({{"SCRIPT.TSS", bytesOf(script)}}, image));
        EXPECT_TRUE(vfs.MountImage(std::move(image)));
        ScriptContext context{nullptr, &vfs, &flags};
        return RunScript(context, name, kRecordingTable);
    }
    VFS vfs;
    ControlFlags flags{0};
};

TEST_F(ScriptRunTest, KeywordsMatchExactlyAndCaseSensitively) {
    // Lowercase "play", "LOADX" and a blank line match no keyword. They are skipped without
    // stopping the script, so the run still succeeds.
    EXPECT_TRUE(run("play 1 2 3 4 5\r\nPLAY\r\nLOADX a 1\r\nLOAD a 1 ; more words\r\n   \t\r\n"));
    EXPECT_EQ(ran, (std::vector<std::string>{"PLAY", "LOAD a 1 ; more words"}));
}

TEST_F(ScriptRunTest, CommentFormsDoNothing) {
    EXPECT_TRUE(run("; LOAD a 1\r\n;LOAD a 1\r\n"));
    EXPECT_EQ(ran, (std::vector<std::string>{"; LOAD a 1"})) << "';LOAD' is no keyword and must not run";
}

TEST_F(ScriptRunTest, FailingCommandStopsTheScript) {
    EXPECT_FALSE(run("LOAD a 1\r\nSTOP\r\nLOAD b 2\r\n"));
    EXPECT_EQ(ran, (std::vector<std::string>{"LOAD a 1", "STOP"}));
}

TEST_F(ScriptRunTest, ScriptIsFoundByPrefixIgnoringCaseAndMissingScriptFails) {
    // "script" finds SCRIPT.TSS as a prefix match that ignores case.
    EXPECT_TRUE(run("LOAD a 1", "script"));
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_FALSE(run("LOAD a 1", "OTHER.TSS"));
    EXPECT_TRUE(ran.empty());
}

TEST(ScriptCommands, ResetTimerAndKillShitAndUnknownLines) {
    System system;
    VFS vfs;
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(tpf::writeImage({{"SCRIPT.TSS", bytesOf("X")}}, image));
    ASSERT_TRUE(vfs.MountImage(std::move(image)));
    ControlFlags flags{0};
    SystemScriptHost host(system);
    ScriptContext context{&host, &vfs, &flags};
    // The clock starts away from zero, so the zero left by RESETTIMER shows.
    system.SetTime(123.0f);
    ASSERT_TRUE(vfs.holdsImage());
    // The two-argument call uses the default commands. An unknown keyword does not make it fail.
    EXPECT_TRUE(RunScript(context, "SCRIPT.TSS")); // the script "X" is an unknown keyword
    const std::string script = "RESETTIMER\r\nKILLSHIT\r\nPRECACHE\r\n; comment\r\nWAIT 1\r\n";
    // The lines go through runScriptLine one at a time, which bypasses RunScript's lookup of a
    // file in the VFS.
    EXPECT_TRUE(forEachScriptLine(bytesOf(script), [&](std::string_view line) {
        return runScriptLine(context, line, scriptCommands());
    }));
    EXPECT_EQ(system.GetTime(), 0.0f) << "RESETTIMER zeroes the clock and WAIT leaves it alone";
    // KILLSHIT releases the mounted image, yet Find still returns the file.
    EXPECT_FALSE(vfs.holdsImage());
    EXPECT_NE(vfs.Find("SCRIPT.TSS"), nullptr) << "files stay readable after the image is released";
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

// The one line the log gets when a failing command stops the script: where, and why.
TEST(ScriptStopTest, NamesTheStoppingLineAndWhy) {
    struct Case {
        std::string script;
        bool sceneInSlot0;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"; comment\r\nRESETTIMER\r\nLOADINGSTART\r\nLOAD X.LWS 0\r\n", false,
         "SCRIPT.TSS:3: the script stops at 'LOADINGSTART': mus_ostrelload.it, the loading tune, is not in "
         "the show"},
        {"RESETTIMER\r\n\r\nLOAD NOPE.LWS 0\r\n", false,
         "SCRIPT.TSS:3: the script stops at 'LOAD NOPE.LWS 0': NOPE.LWS is not in the show"},
        {"LOAD SCRIPT.TSS 0", false,
         "SCRIPT.TSS:1: the script stops at 'LOAD SCRIPT.TSS 0': SCRIPT.TSS does not load (the lines above "
         "say why)"},
        {"LOAD NEW.LWS 0", true,
         "SCRIPT.TSS:1: the script stops at 'LOAD NEW.LWS 0': scene slot 0 already holds a scene (KILL it "
         "first)"},
        {"LOADMUSIC song.it", false,
         "SCRIPT.TSS:1: the script stops at 'LOADMUSIC song.it': the line names no module (LOADMUSIC takes "
         "the "
         "slot first, then the file)"},
        {"LOADMUSIC 0 gone.it\nPLAY 0 0 0 1 1", false,
         "SCRIPT.TSS:1: the script stops at 'LOADMUSIC 0 gone.it\\nPLAY 0 0 0 1 1': gone.it is not in the "
         "show"},
        {"RESETTIMER\r\nPLAY 3 0 0 10 1", false,
         "SCRIPT.TSS:2: the script stops at 'PLAY 3 0 0 10 1': scene slot 3 is empty (no earlier LOAD filled "
         "it)"},
        {"PLAY 0 0 0 10 2", true,
         "SCRIPT.TSS:1: the script stops at 'PLAY 0 0 0 10 2': camera 2 is not in the scene in scene slot 0, "
         "which "
         "has 0 (cameras count from 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        System system;
        SystemScriptHost host(system);
        VFS vfs;
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage({{"SCRIPT.TSS", bytesOf(c.script)}}, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
        ControlFlags flags{0};
        ScriptContext context{&host, &vfs, &flags};
        if (c.sceneInSlot0)
            context.sceneSlots[0] = std::make_unique<Scene>();
        std::vector<std::string> logged;
        // Only lines carrying the 9-character "[ 05 ] - " prefix are kept, and the prefix is
        // stripped.
        DebugLog::instance().setCapture([&](std::string_view line) {
            if (line.starts_with("[ 05 ] - "))
                logged.emplace_back(line.substr(9));
        });
        EXPECT_FALSE(RunScript(context, "SCRIPT.TSS"));
        // The capture is removed before this case's locals go out of scope, so later logging never
        // reaches the dead vector.
        DebugLog::instance().setCapture(nullptr);
        EXPECT_EQ(logged, std::vector<std::string>{c.line});
    }
}

TEST(ScriptStopTest, AScriptThatRunsToItsEndLogsNoStop) {
    System system;
    SystemScriptHost host(system);
    VFS vfs;
    std::vector<std::uint8_t> image;
    // "LAOD" is an unknown keyword and is skipped. KILL 0 on an empty slot does not stop the
    // script, so nothing at all is logged.
    ASSERT_TRUE(tpf::writeImage({{"SCRIPT.TSS", bytesOf("RESETTIMER\r\nLAOD X 0\r\nKILL 0\r\n")}}, image));
    ASSERT_TRUE(vfs.MountImage(std::move(image)));
    ControlFlags flags{0};
    ScriptContext context{&host, &vfs, &flags};
    std::vector<std::string> logged;
    DebugLog::instance().setCapture([&](std::string_view line) { logged.emplace_back(line); });
    EXPECT_TRUE(RunScript(context, "SCRIPT.TSS"));
    DebugLog::instance().setCapture(nullptr);
    EXPECT_TRUE(logged.empty()) << logged.front();
}

} // namespace
} // namespace ostrel
