// Painting on a picture in memory: filled boxes, text in the engine's own debug font, and a frame
// shrunk into a tile. The contact sheet and the timeline are made this way, at any size, without a
// canvas of that size.
#pragma once

#include "textures/image_writer.h"

#include <cstdint>
#include <string_view>

namespace ostrel::tool {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// width x height pixels of one colour, opaque.
RgbaPicture blankPicture(std::uint32_t width, std::uint32_t height, Rgb colour);

// Every pixel of the box inside the picture; the rest of the box is dropped.
void fillBox(RgbaPicture& picture, int x, int y, int width, int height, Rgb colour);

// text with the top-left corner of its first cell at (x, y), each font pixel scale x scale picture
// pixels; characters outside the font's printable ASCII draw as blanks.
void drawText(RgbaPicture& picture, int x, int y, std::string_view text, Rgb colour, int scale = 1);

// How wide text is drawn at that scale.
int textWidth(std::string_view text, int scale = 1);

// from shrunk (or grown) to width x height, each pixel the mean of the pixels it covers, with its
// top-left corner at (x, y) of into.
void pasteScaled(RgbaPicture& into, int x, int y, const RgbaPicture& from, int width, int height);

} // namespace ostrel::tool
