/*
 * Builds one bitmap font for the draw device from the built-in glyph table, each glyph's rows laid
 * end to end, and prints formatted text with it. create has to succeed before print draws
 * anything.
 */
#include "runtime/text_font.h"

#include "runtime/text_font_glyphs.h"

#include "draw/draw_device.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ostrel {

namespace {

constexpr int kMaxChars = 255;

} // namespace

bool TextFont::create() {
    // Frees any font made earlier, so a second create does not leave the first one with the
    // device.
    release();
    std::vector<std::uint8_t> rows;
    rows.reserve(kFontGlyphs.size() * kFontGlyphRows);
    for (const FontGlyph& glyph : kFontGlyphs)
        rows.insert(rows.end(), glyph.begin(), glyph.end());
    listBase_ = drawDevice().createBitmapFont(rows.data(), kFontGlyphCount, kGlyphWidth, kGlyphHeight);
    return listBase_ != 0;
}

void TextFont::release() {
    if (listBase_ == 0)
        return;
    drawDevice().deleteBitmapFont(listBase_, kFontGlyphCount);
    listBase_ = 0;
}

void TextFont::print(float x, float y, const char* format, ...) {
    if (!valid())
        return;
    char text[kMaxChars + 1];
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (wanted <= 0)
        return;
    // vsnprintf reports the full length even when it cut the text: a 300-character result gives
    // wanted 300, kept to count 255, the characters the buffer holds.
    const int count = wanted < kMaxChars ? wanted : kMaxChars;

    // List offsets, with anything unprintable shown as '?' rather than calling a stranger's list.
    std::uint8_t offsets[kMaxChars];
    for (int i = 0; i < count; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        const bool printable = code >= kFontFirstChar && code < kFontFirstChar + kFontGlyphCount;
        offsets[i] = static_cast<std::uint8_t>((printable ? code : '?') - kFontFirstChar);
    }

    drawDevice().drawBitmapText(listBase_, static_cast<int>(x), static_cast<int>(y), offsets, count);
}

} // namespace ostrel
