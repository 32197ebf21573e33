// Blocky 5x7 capitals, for lettering that is both extruded into objects and painted into pictures,
// so the two show the same letters.
#pragma once

#include <string_view>

namespace ostrel::gen {

constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;
// One empty column between letters.
constexpr int kGlyphAdvance = kGlyphColumns + 1;

// Whether the pixel at column (0 left) and row (0 top) of a character is set. Characters without a
// glyph (and the blank) are empty.
bool glyphPixel(char c, int column, int row);

// The width in pixels of a line of text, spacing included.
int textColumns(std::string_view text);

} // namespace ostrel::gen
