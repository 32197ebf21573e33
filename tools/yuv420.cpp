/*
 * Converts packed RGB to planar 4:2:0 YUV in fixed-point integers: one pass writes a luma byte per
 * pixel, a second averages each 2x2 block into one U and one V byte. Both passes read the same rgb
 * span and write disjoint regions of the resized output.
 */
#include "tools/yuv420.h"

namespace ostrel::tool {

namespace {

// BT.601 with the 219 and 224 steps of limited range folded in, in units of 2^-16.
constexpr std::int32_t kYr = 16829, kYg = 33039, kYb = 6416;
// Each chroma row sums to zero, so a grey pixel gives exactly 128.
constexpr std::int32_t kUr = -9714, kUg = -19070, kUb = 28784;
constexpr std::int32_t kVr = 28784, kVg = -24103, kVb = -4681;

} // namespace

void rgbToYuv420(std::span<const std::uint8_t> rgb, int width, int height, std::vector<std::uint8_t>& yuv) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    yuv.resize(w * h * 3 / 2);
    std::uint8_t* const yPlane = yuv.data();
    std::uint8_t* const uPlane = yPlane + w * h;
    std::uint8_t* const vPlane = uPlane + w * h / 4;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = rgb.data() + y * w * 3;
        std::uint8_t* out = yPlane + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            const std::int32_t r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
            // White gives 56284 * 255 + 32768, shifted by 16, which is 219, so Y = 235; black
            // gives 16.
            out[x] = static_cast<std::uint8_t>(16 + ((kYr * r + kYg * g + kYb * b + 32768) >> 16));
        }
    }
    for (std::size_t y = 0; y < h / 2; ++y) {
        const std::uint8_t* top = rgb.data() + 2 * y * w * 3;
        const std::uint8_t* bottom = top + w * 3;
        for (std::size_t x = 0; x < w / 2; ++x) {
            // Each chroma column spans two pixels (6 bytes), so at is the pair's left pixel and at
            // + 3 its right one.
            const std::size_t at = 6 * x;
            const std::int32_t r = top[at] + top[at + 3] + bottom[at] + bottom[at + 3];
            const std::int32_t g = top[at + 1] + top[at + 4] + bottom[at + 1] + bottom[at + 4];
            const std::int32_t b = top[at + 2] + top[at + 5] + bottom[at + 2] + bottom[at + 5];
            // The sums are four pixels: 2^18 units, with half of one to round.
            uPlane[y * (w / 2) + x] =
                static_cast<std::uint8_t>(128 + ((kUr * r + kUg * g + kUb * b + 131072) >> 18));
            vPlane[y * (w / 2) + x] =
                static_cast<std::uint8_t>(128 + ((kVr * r + kVg * g + kVb * b + 131072) >> 18));
        }
    }
}

} // namespace ostrel::tool
