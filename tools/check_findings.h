// What check's passes over the script and the scenes share: a finding tied to a file and a line, the
// lines of a text file as an editor numbers them, and the nearest keyword to a misspelt one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool {

struct Finding {
    std::string file;
    std::size_t line = 0; // from 1; 0 names the file as a whole
    std::string message;
    // The show still plays as written; the line is worth a look all the same.
    bool warning = false;
};

// "FILE:LINE: message" (or "FILE:LINE: warning: message") on standard output.
void printFinding(const Finding& finding);
bool anyError(std::span<const Finding> findings);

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

// The number (from 1) of the line that starts at or contains byte offset in a CR LF text.
class LineNumbers {
  public:
    explicit LineNumbers(std::string_view text);
    std::size_t at(std::size_t offset) const;

  private:
    std::vector<std::size_t> starts_;
};

// The keyword that word most likely means: the same letters in another case, or one edit away (two
// for keywords longer than five letters; a swap of neighbours is one edit). Empty when none is that
// close, and for a word that is a keyword itself. Keywords shorter than three characters are never
// suggested.
std::string_view nearestKeyword(std::string_view word, std::span<const std::string_view> keywords);

// "one line" / "3 lines" and the like.
std::string counted(std::size_t count, std::string_view singular, std::string_view plural);

} // namespace ostrel::tool
