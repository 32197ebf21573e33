// RGB frames as planar YUV 4:2:0 (BT.601, limited range), the layout the H.264 encoder takes: the
// capture hands ffmpeg half the bytes of RGB and ffmpeg has no conversion left to do, which at full
// HD is a sizeable share of a capture's time. Each chroma sample is the mean of its 2x2 pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ostrel::tool {

// How the rows of an RGB frame are stored: OpenGL reads the bottom row first, so a capture
// converts straight from that order rather than flipping the frame first.
enum class RowOrder { TopFirst, BottomFirst };

// rgb: width x height pixels, 3 bytes each, rows in the given order; width and height even. yuv
// gets the Y plane, then U, then V, each top row first: width * height * 3 / 2 bytes.
void rgbToYuv420(std::span<const std::uint8_t> rgb, int width, int height, RowOrder rows,
                 std::vector<std::uint8_t>& yuv);

} // namespace ostrel::tool
