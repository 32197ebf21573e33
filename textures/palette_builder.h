// Indexes a picture's colours for the 8-bit writers.
#pragma once

#include "textures/image_writer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ostrel {

struct IndexedPicture {
    std::array<std::uint8_t, 768> palette{}; // red, green, blue per entry
    std::vector<std::uint8_t> indices;       // top row first, one byte per pixel
};

// Palette8: the distinct colours in order of first appearance, false beyond 256. Grey8: entry i is
// grey i and each pixel's index its grey value.
bool indexPicture(const RgbaPicture& picture, StoredPixels pixels, IndexedPicture& out);

} // namespace ostrel
