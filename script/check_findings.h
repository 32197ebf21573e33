// What judges a script or a scene by its lines shares (check's passes and the preview's reload):
// the lines of a text file as an editor numbers them, and the nearest keyword to a misspelt one.
// The findings themselves are notes (base/notes.h).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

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
