/*
 * Reads canvas pixels through the draw device into a byte buffer. The top-down form reads the
 * bottom-up rows into scratch, then copies them in reverse order into pixels.
 */
#include "tools/toolkit/pixel_readback.h"

#include "draw/draw_device.h"

#include <algorithm>
#include <cstddef>

namespace ostrel::tool {

void readPixelsBottomUp(int x, int y, int width, int height, int channels,
                        std::vector<std::uint8_t>& pixels) {
    // The buffer is sized before the read because readPixels fills exactly width*channels*height
    // bytes at pixels.data().
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) *
                  static_cast<std::size_t>(height));
    drawDevice().readPixels(x, y, width, height, channels, pixels.data());
}

void readPixelsTopDown(int x, int y, int width, int height, int channels, std::vector<std::uint8_t>& pixels,
                       std::vector<std::uint8_t>& scratch) {
    readPixelsBottomUp(x, y, width, height, channels, scratch);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    const auto rows = static_cast<std::size_t>(height);
    pixels.resize(rowBytes * rows);
    // Output row r takes scratch row rows-1-r; with 3 rows, output row 0 comes from scratch row 2.
    for (std::size_t row = 0; row < rows; ++row)
        std::copy_n(scratch.begin() + static_cast<std::ptrdiff_t>(rowBytes * (rows - 1 - row)), rowBytes,
                    pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * row));
}

} // namespace ostrel::tool
