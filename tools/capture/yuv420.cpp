#include "tools/capture/yuv420.h"

namespace ostrel::tool {

namespace {

// BT.601 with the 219 and 224 steps of limited range folded in, in units of 2^-16.
constexpr std::int32_t kYr = 16829, kYg = 33039, kYb = 6416;
constexpr std::int32_t kUr = -9714, kUg = -19070, kUb = 28784;
constexpr std::int32_t kVr = 28784, kVg = -24103, kVb = -4681;

inline std::uint8_t luma(const std::uint8_t* pixel) {
    return static_cast<std::uint8_t>(16 + ((kYr * pixel[0] + kYg * pixel[1] + kYb * pixel[2] + 32768) >> 16));
}

// One pair of output rows: both rows' luma and their shared chroma row in a single pass, so each
// source pixel is loaded once while it is in the cache.
void convertRowPair(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, std::size_t w,
                    std::uint8_t* __restrict yTop, std::uint8_t* __restrict yBottom,
                    std::uint8_t* __restrict u, std::uint8_t* __restrict v) {
    for (std::size_t x = 0; x < w / 2; ++x) {
        const std::uint8_t* a = top + 6 * x;
        const std::uint8_t* b = bottom + 6 * x;
        yTop[2 * x] = luma(a);
        yTop[2 * x + 1] = luma(a + 3);
        yBottom[2 * x] = luma(b);
        yBottom[2 * x + 1] = luma(b + 3);
        const std::int32_t r = a[0] + a[3] + b[0] + b[3];
        const std::int32_t g = a[1] + a[4] + b[1] + b[4];
        const std::int32_t bl = a[2] + a[5] + b[2] + b[5];
        // The sums are four pixels: 2^18 units, with half of one to round.
        u[x] = static_cast<std::uint8_t>(128 + ((kUr * r + kUg * g + kUb * bl + 131072) >> 18));
        v[x] = static_cast<std::uint8_t>(128 + ((kVr * r + kVg * g + kVb * bl + 131072) >> 18));
    }
}

} // namespace

void rgbToYuv420(std::span<const std::uint8_t> rgb, int width, int height, RowOrder rows,
                 std::vector<std::uint8_t>& yuv) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    yuv.resize(w * h * 3 / 2);
    std::uint8_t* const yPlane = yuv.data();
    std::uint8_t* const uPlane = yPlane + w * h;
    std::uint8_t* const vPlane = uPlane + w * h / 4;
    // The source row that lands on output row y (output rows are top first).
    const auto source = [&](std::size_t y) {
        return rgb.data() + (rows == RowOrder::TopFirst ? y : h - 1 - y) * w * 3;
    };
    for (std::size_t y = 0; y < h / 2; ++y)
        convertRowPair(source(2 * y), source(2 * y + 1), w, yPlane + 2 * y * w, yPlane + (2 * y + 1) * w,
                       uPlane + y * (w / 2), vPlane + y * (w / 2));
}

} // namespace ostrel::tool
