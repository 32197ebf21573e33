// Writes pictures as image files in memory: for the show's generators and for tests that need images
// of a known content. Not used while the show plays.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

// A picture given top row first, four bytes per pixel: red, green, blue, alpha.
struct RgbaPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4
};

enum class ImageFileType { Bmp, Jpeg, Pcx, Png, Tga };

enum class StoredPixels {
    Rgb24,    // alpha dropped
    Rgba32,   // PNG, BMP and TGA only
    Palette8, // at most 256 distinct colours (alpha ignored); BMP, PCX, PNG, TGA
    Grey8,    // the mean of red, green and blue
};

// False (file untouched) for a combination the type cannot store, too many colours for a palette, a
// picture whose rgba does not hold width * height pixels, or a failing encoder. JPEG is written at its
// highest quality without chroma subsampling, and is still lossy.
bool writeImageFile(const RgbaPicture& picture, ImageFileType type, StoredPixels pixels,
                    std::vector<std::uint8_t>& file);

// Three bytes a pixel (red, green, blue), bottom row first as OpenGL reads a frame back, as a 24-bit
// PNG: the file writeImageFile makes of the same picture with Rgb24, without its two copies, which
// at full HD cost a capture as much as a quick encoder. False for a size that does not match.
bool writeRgbBottomUpPng(std::span<const std::uint8_t> rgb, std::uint32_t width, std::uint32_t height,
                         std::vector<std::uint8_t>& file);

} // namespace ostrel
