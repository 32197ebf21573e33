/*
 * Answers per-pixel queries on a small table of 5x7 glyphs, each stored as seven strings of '#'
 * and '.', and gives the pixel width of a line of text set with those glyphs.
 */
#include "gen/assets/font5x7.h"

#include <array>

namespace ostrel::gen {

namespace {

struct Glyph {
    char character;
    std::array<const char*, kGlyphRows> rows;
};

// Only the characters the show writes: its name and the loading line.
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
};

} // namespace

bool glyphPixel(char c, int column, int row) {
    // Coordinates outside the cell return false before any indexing, so callers may probe around a
    // glyph freely.
    if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows)
        return false;
    // A linear search over the twelve entries. Any character not in the table, including lower
    // case and the blank, gives an empty cell.
    for (const Glyph& glyph : kGlyphs)
        if (glyph.character == c)
            return glyph.rows[static_cast<std::size_t>(row)][column] == '#';
    return false;
}

int textColumns(std::string_view text) {
    // Each character takes six columns, but the gap after the last one is dropped: "LOAD" is 4 * 6
    // - 1 = 23 columns, and empty text is 0.
    return text.empty() ? 0 : static_cast<int>(text.size()) * kGlyphAdvance - 1;
}

} // namespace ostrel::gen
