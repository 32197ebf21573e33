// What judges a script or a scene by its lines shares (check's passes and the preview's reload):
// a finding tied to a file and a line, the sink that takes findings as they come, the lines of a
// text file as an editor numbers them, and the nearest keyword to a misspelt one.
#pragma once

#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

struct Finding {
    std::string file;
    std::size_t line = 0; // from 1; 0 names the file as a whole
    std::string message;
    // The show still plays as written; the line is worth a look all the same.
    bool warning = false;
    // With the file as written the script's run ends here, or sooner than the lines say: a command
    // the player stops the script at, lines the player reads as one, no command at all.
    bool endsScript = false;
};

// Where in the judge's source a finding is made: findings made at one place are of one kind.
// Given by default arguments (__builtin_FILE, __builtin_LINE), so each place names itself.
struct FindingKind {
    const char* source = "";
    unsigned line = 0;

    // Lines first: two places seldom share one, and a hostile file asks millions of times.
    bool operator<(const FindingKind& other) const {
        if (line != other.line)
            return line < other.line;
        return source != other.source && std::strcmp(source, other.source) < 0;
    }
};

// Takes findings as the judge makes them, so none need be kept.
class FindingSink {
  public:
    virtual ~FindingSink() = default;
    // once: when not empty, a later finding of the same kind and once is a repeat of this one.
    virtual void add(Finding finding, FindingKind kind, std::string_view once = {}) = 0;
    // Whether such a finding would be shown: one that would not may come with no message, which
    // spares the judge the work of its words (the search for a near keyword, above all).
    virtual bool shows(FindingKind /*kind*/, std::string_view /*once*/ = {}) const { return true; }
};

// Prints each finding as it comes, "FILE:LINE: message" (or "FILE:LINE: warning: message") on
// standard output, but of each kind only the first kShownOfAKind (kShownOnces for findings given
// once, such as one per unknown keyword), and a repeat of a finding given once not at all; those
// are counted, and finish says how many in one line for the kind, at the line of its first
// finding: "FILE:LINE: and N more lines like it". A hostile file of a million faulty lines so
// prints a few lines and keeps nothing of the rest but its count.
class FindingPrinter final : public FindingSink {
  public:
    static constexpr std::size_t kShownOfAKind = 5;
    static constexpr std::size_t kShownOnces = 50;

    void add(Finding finding, FindingKind kind, std::string_view once = {}) override;
    bool shows(FindingKind kind, std::string_view once = {}) const override;
    // The counts of what was not shown, in the order of the kinds' first lines; then starts anew.
    void finish();
    bool anyError() const { return errors_ > 0; }
    bool any() const { return findings_ > 0; }

  private:
    struct Kind {
        std::string file;
        std::size_t firstLine = 0;
        std::size_t shown = 0;
        std::size_t notShown = 0;
        std::set<std::string, std::less<>> onces; // of the findings shown
    };
    std::map<FindingKind, Kind> kinds_;
    std::size_t errors_ = 0;
    std::size_t findings_ = 0;
};

// "FILE:LINE: message" (or "FILE:LINE: warning: message") on standard output.
void printFinding(const Finding& finding);

// A text file as fix would leave it: every line ending in CR LF, however it ended before (LF alone,
// CR alone, or nothing at the end of the file).
struct CrLfText {
    std::string text;
    std::size_t lines = 0;
    // Lines that ended otherwise, and the first of them (from 1); the readers join such a line to
    // the next one.
    std::size_t otherEnds = 0;
    std::size_t firstOtherEnd = 0;
    // The last line had no line end at all.
    bool openLastLine = false;
};
CrLfText withCrLfEnds(std::string_view text);

// What the scene reader, which ends a line at CR LF alone, makes of a scene none of whose lines
// ends so; empty when some line does, or none ends at all.
std::string sceneWithoutCrLf(std::string_view text);

// The keyword that word most likely means: the same letters in another case, or one edit away (two
// for keywords longer than five letters; a swap of neighbours is one edit). Empty when none is that
// close, and for a word that is a keyword itself. Keywords shorter than three characters are never
// suggested.
std::string_view nearestKeyword(std::string_view word, std::span<const std::string_view> keywords);

// "one line" / "3 lines" and the like.
std::string counted(std::size_t count, std::string_view singular, std::string_view plural);

} // namespace ostrel
