// A decoded picture in the layout OpenGL receives it: rows from the bottom of the picture to the top,
// three bytes per pixel in the order blue, green, red, each row filled up to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel {

struct Bitmap24 {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;         // bytes per row, width * 3 rounded up to a multiple of 4
    std::vector<std::uint8_t> bytes; // pitch * height

    static constexpr std::uint32_t pitchFor(std::uint32_t width) { return (width * 3u + 3u) & ~3u; }

    const std::uint8_t* row(std::uint32_t y) const { return bytes.data() + std::size_t{y} * pitch; }
    std::uint8_t* row(std::uint32_t y) { return bytes.data() + std::size_t{y} * pitch; }
};

} // namespace ostrel
