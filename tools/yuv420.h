// RGB frames as planar YUV 4:2:0 (BT.601, limited range), the layout the H.264 encoder takes: the
// capture hands ffmpeg half the bytes of RGB and ffmpeg has no conversion left to do, which at full
// HD is a sizeable share of a capture's time. Each chroma sample is the mean of its 2x2 pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ostrel::tool {

// rgb: width x height pixels, 3 bytes each, top row first; width and height even. yuv gets the Y
// plane, then U, then V, each top row first: width * height * 3 / 2 bytes.
void rgbToYuv420(std::span<const std::uint8_t> rgb, int width, int height, std::vector<std::uint8_t>& yuv);

} // namespace ostrel::tool
