/*
 * Paints into an RGBA picture held in memory. Every write goes through one clipped pixel setter
 * that makes the pixel opaque. Boxes are clipped rectangles of such pixels, and text is drawn
 * glyph by glyph as scale x scale boxes taken from the font's bitmap rows. A scaled paste maps
 * each target pixel to a block of source pixels and writes their mean colour.
 */
#include "tools/toolkit/picture_painting.h"

#include "runtime/text_font.h"
#include "runtime/text_font_glyphs.h"

#include <algorithm>

namespace ostrel::tool {

namespace {

// Any point off the picture is dropped here, so callers may paint partly or wholly outside it;
// alpha is always set to 255.
void setPixel(RgbaPicture& picture, int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= static_cast<int>(picture.width) || y >= static_cast<int>(picture.height))
        return;
    // Row-major, 4 bytes a pixel: in a picture 10 wide, (3, 2) starts at byte (2*10+3)*4 = 92.
    std::uint8_t* pixel = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    pixel[3] = 255;
}

} // namespace

RgbaPicture blankPicture(std::uint32_t width, std::uint32_t height, Rgb colour) {
    RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    // Widening to std::size_t before multiplying keeps the byte count from wrapping in 32-bit
    // arithmetic.
    picture.rgba.resize(std::size_t{width} * height * 4);
    fillBox(picture, 0, 0, static_cast<int>(width), static_cast<int>(height), colour);
    return picture;
}

void fillBox(RgbaPicture& picture, int x, int y, int width, int height, Rgb colour) {
    // The box is clipped before looping. A box wholly outside the picture, or one with zero or
    // negative size, gives right <= left or bottom <= top and paints nothing. For example, x = -5
    // and width 20 on a picture 10 wide give columns 0 to 9.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, static_cast<int>(picture.width));
    const int bottom = std::min(y + height, static_cast<int>(picture.height));
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            setPixel(picture, column, row, colour);
}

// Glyphs have a fixed pitch, so characters that drawText leaves blank still count toward the
// width.
int textWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * TextFont::kGlyphWidth * scale;
}

void drawText(RgbaPicture& picture, int x, int y, std::string_view text, Rgb colour, int scale) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Casting through unsigned char keeps bytes above 127 from turning negative; codes outside
        // the table are skipped.
        const int code = static_cast<unsigned char>(text[i]) - kFontFirstChar;
        if (code < 0 || code >= kFontGlyphCount)
            continue;
        const FontGlyph& glyph = kFontGlyphs[static_cast<std::size_t>(code)];
        // The cell position comes from i, not from the number of glyphs drawn, so a skipped
        // character leaves a blank cell.
        const int left = x + static_cast<int>(i) * TextFont::kGlyphWidth * scale;
        for (int row = 0; row < kFontGlyphRows; ++row)
            for (int column = 0; column < TextFont::kGlyphWidth; ++column)
                if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0)
                    fillBox(picture, left + column * scale, y + row * scale, scale, scale, colour);
    }
}

void pasteScaled(RgbaPicture& into, int x, int y, const RgbaPicture& from, int width, int height) {
    // An empty source or target draws nothing, which also keeps the divisions by width and height
    // below from being by zero.
    if (from.width == 0 || from.height == 0 || width <= 0 || height <= 0)
        return;
    for (int row = 0; row < height; ++row) {
        // Target row r covers source rows from floor(H*r/h) to floor(H*(r+1)/h), computed in 64
        // bits. When growing, the max keeps at least one row: with H = 2 and h = 4, row 1 gives
        // top 0 and bottom 1. When shrinking with H = 4 and h = 2, row 1 covers rows 2 to 3.
        const std::uint32_t top = static_cast<std::uint32_t>(std::uint64_t{from.height} * row / height);
        const std::uint32_t bottom = std::max<std::uint32_t>(
            top + 1, static_cast<std::uint32_t>(std::uint64_t{from.height} * (row + 1) / height));
        for (int column = 0; column < width; ++column) {
            const std::uint32_t left = static_cast<std::uint32_t>(std::uint64_t{from.width} * column / width);
            const std::uint32_t right = std::max<std::uint32_t>(
                left + 1, static_cast<std::uint32_t>(std::uint64_t{from.width} * (column + 1) / width));
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::uint32_t sy = top; sy < bottom; ++sy)
                for (std::uint32_t sx = left; sx < right; ++sx) {
                    const std::uint8_t* pixel = from.rgba.data() + (std::size_t{sy} * from.width + sx) * 4;
                    sum[0] += pixel[0];
                    sum[1] += pixel[1];
                    sum[2] += pixel[2];
                }
            // The count is at least 1 because bottom > top and right > left. The mean truncates,
            // and the source alpha is ignored.
            const std::uint64_t count = std::uint64_t{bottom - top} * (right - left);
            setPixel(into, x + column, y + row,
                     {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                      static_cast<std::uint8_t>(sum[2] / count)});
        }
    }
}

} // namespace ostrel::tool
