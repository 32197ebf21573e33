// The notes readers give their listeners: check's printer folds repeats, the reload keeps the first
// refusal, and a diagnostic nobody takes is never worded.
#include "base/debug_log.h"
#include "base/note_printer.h"
#include "base/notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Two codes, because the printer groups and counts repeats by code.
constexpr NoteCode kBlock{"test.block"};
constexpr NoteCode kKeyword{"test.keyword"};

// Builds a note in A.LWS, with its fields in the order file, line, text, severity, code.
Note noteAt(std::size_t line, std::string text, NoteCode code, NoteSeverity severity = NoteSeverity::Error) {
    return {"A.LWS", line, std::move(text), severity, code};
}

// Splits captured output at each newline and drops the newline itself.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// Records what it is given and wants only what it is told to.
class Recorder final : public NoteListener {
  public:
    // Keeps the note and ignores the second argument.
    void note(Note note, std::string_view) override { notes.push_back(std::move(note)); }
    bool wants(NoteSeverity, NoteCode, std::string_view) const override { return wanted; }

    bool wanted = true;
    std::vector<Note> notes;
};

TEST(NotePrinterTest, RepeatsOfACodeAreCountedAfterTheFirstFewAndOncesAfterTheirFirst) {
    NotePrinter printer;
    testing::internal::CaptureStdout();
    for (std::size_t line = 10; line < 17; ++line)
        printer.note(noteAt(line, "'}' without a '{'", kBlock));
    printer.note(noteAt(3, "unknown 'FogTipe'", kKeyword), "FogTipe");
    printer.note(noteAt(4, "unknown 'FogTipe'", kKeyword), "FogTipe");
    printer.note(noteAt(5, "unknown 'Bogus'", kKeyword), "Bogus");
    printer.note(noteAt(6, "progress", kKeyword, NoteSeverity::Info));
    // What would not be shown is not wanted, so its reader need not word it.
    EXPECT_FALSE(printer.wants(NoteSeverity::Error, kBlock));
    EXPECT_FALSE(printer.wants(NoteSeverity::Error, kKeyword, "FogTipe"));
    EXPECT_TRUE(printer.wants(NoteSeverity::Error, kKeyword, "SaveRGB"));
    printer.finish();
    const std::vector<std::string> expected = {
        "A.LWS:10: '}' without a '{'",        "A.LWS:11: '}' without a '{'",
        "A.LWS:12: '}' without a '{'",        "A.LWS:13: '}' without a '{'",
        "A.LWS:14: '}' without a '{'",        "A.LWS:3: unknown 'FogTipe'",
        "A.LWS:5: unknown 'Bogus'",           "A.LWS:3: and one more line like it",
        "A.LWS:10: and 2 more lines like it",
    };
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()), expected);
    EXPECT_TRUE(printer.anyError());
    EXPECT_TRUE(printer.wants(NoteSeverity::Error, kBlock)) << "finish starts anew";
}

TEST(NotePrinterTest, WarningsAloneAreNoError) {
    NotePrinter printer;
    testing::internal::CaptureStdout();
    // A warning is printed at once, with "warning: " before its text, without waiting for finish.
    printer.note(noteAt(2, "slow", kBlock, NoteSeverity::Warning));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "A.LWS:2: warning: slow\n");
    EXPECT_TRUE(printer.any());
    EXPECT_FALSE(printer.anyError());
}

TEST(FirstRefusalTest, KeepsTheFirstRefusalAndWantsNothingAfterIt) {
    FirstRefusal first;
    // Before any note it does not even want an Error, since only a Refusal is kept.
    EXPECT_FALSE(first.wants(NoteSeverity::Error, kBlock));
    // An Error is not a refusal, so this note is not kept.
    first.note(noteAt(1, "misread", kBlock));
    first.note(noteAt(2, "no such object", kBlock, NoteSeverity::Refusal));
    EXPECT_FALSE(first.wants(NoteSeverity::Refusal, kBlock));
    // A refusal arriving after the first is dropped.
    first.note(noteAt(3, "later", kBlock, NoteSeverity::Refusal));
    ASSERT_TRUE(first.any());
    EXPECT_EQ(first.first().line, 2u);
    EXPECT_EQ(first.first().text, "no such object");
}

class DiagnoseTest : public ::testing::Test {
  protected:
    // Clears the capture so that later logging cannot write into vectors this test captured by
    // reference.
    ~DiagnoseTest() override { DebugLog::instance().setCapture(nullptr); }
};

TEST_F(DiagnoseTest, GoesToTheLogAndToAListenerThatWantsIt) {
    std::vector<std::string> logged;
    DebugLog::instance().setCapture([&](std::string_view line) { logged.emplace_back(line); });
    Recorder recorder;
    // Formatted printf-style, then logged with a severity tag ("[ 03 ]" for Refusal, "[ 01 ]" for
    // Info) and passed to the listener with the formatted text.
    diagnose(recorder, NoteSeverity::Refusal, kBlock, "A.LWS", "LWSLDR(Load) - File \"%s\" is bad", "A.LWS");
    diagnose(recorder, NoteSeverity::Info, kKeyword, "A.LWS", "LWSLDR(Load) - Now loading %d", 7);
    EXPECT_EQ(logged, (std::vector<std::string>{"[ 03 ] - LWSLDR(Load) - File \"A.LWS\" is bad",
                                                "[ 01 ] - LWSLDR(Load) - Now loading 7"}));
    ASSERT_EQ(recorder.notes.size(), 2u);
    EXPECT_EQ(recorder.notes[0].text, "LWSLDR(Load) - File \"A.LWS\" is bad");
    EXPECT_EQ(recorder.notes[0].file, "A.LWS");
    EXPECT_EQ(recorder.notes[0].severity, NoteSeverity::Refusal);
    EXPECT_EQ(recorder.notes[0].code, kBlock);
}

TEST_F(DiagnoseTest, ANoteNobodyWantsIsNeitherGivenNorLogged) {
    std::vector<std::string> logged;
    Recorder recorder;
    recorder.wanted = false;
    diagnose(recorder, NoteSeverity::Refusal, kBlock, "A.LWS", "%s", "unwanted");
    EXPECT_TRUE(recorder.notes.empty());
    DebugLog::instance().setCapture([&](std::string_view line) { logged.emplace_back(line); });
    // noNotes() takes no note, yet the message is still formatted and written to the log.
    diagnose(noNotes(), NoteSeverity::Refusal, kBlock, "A.LWS", "%s", "logged only");
    EXPECT_EQ(logged, std::vector<std::string>{"[ 03 ] - logged only"});
}

} // namespace
} // namespace ostrel
