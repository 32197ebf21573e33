// Pixel shapes of the debug font: one 8x12 cell per printable ASCII character.
#pragma once

#include <array>
#include <cstdint>

namespace ostrel {

inline constexpr int kFontFirstChar = 32;  // space
inline constexpr int kFontGlyphCount = 95; // space through '~'
inline constexpr int kFontGlyphRows = 12;

// Rows run top to bottom; bit 7 (0x80) is the leftmost pixel of a row. Shapes use columns 1..5
// and rows 2..8 (descenders to row 10), so neighbouring characters and lines never touch.
using FontGlyph = std::array<std::uint8_t, kFontGlyphRows>;
extern const std::array<FontGlyph, kFontGlyphCount> kFontGlyphs;

} // namespace ostrel
