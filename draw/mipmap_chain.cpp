/*
 * Builds a texture's whole mip-map chain on the CPU from the caller's pixels. unpack copies the
 * padded source rows into tight RGB or RGBA rows and swaps red and blue for Bgr. When a side is
 * not a power of two, scaleBox resamples that first level to the nearest power of two. halve then
 * averages blocks level by level down to 1 x 1. Every level keeps the caller's component count,
 * and an allocation failure leaves levels empty.
 */
#include "draw/mipmap_chain.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace ostrel {

namespace {

// Upper bound on each side, checked in buildMipmapChain before any buffer is sized.
constexpr int kLargestSide = 1 << 15;

// Tight rows of components bytes from the caller's padded rows, swizzled to RGB(A).
bool unpack(int components, int width, int height, PixelLayout layout, const std::uint8_t* pixels,
            MipmapLevel& level) {
    // Rgba means 4 source bytes a pixel and any other layout means 3, so asking for 3 components
    // from Rgba pixels (or 4 from RGB) fails here.
    const int sourceComponents = layout == PixelLayout::Rgba ? 4 : 3;
    if (sourceComponents != components)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(sourceComponents);
    // The source stride rounds each row up to a multiple of 4 bytes: width 5 in RGB is 15 bytes,
    // read at a stride of 16.
    const std::size_t paddedRow = (rowBytes + 3) / 4 * 4;
    level.width = width;
    level.height = height;
    level.pixels.resize(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + paddedRow * static_cast<std::size_t>(y);
        std::uint8_t* to = level.pixels.data() + rowBytes * static_cast<std::size_t>(y);
        std::copy_n(from, rowBytes, to);
        // Only Bgr needs a swap, of the first and third byte of each 3-byte pixel.
        if (layout == PixelLayout::Bgr)
            for (std::size_t x = 0; x < rowBytes; x += 3)
                std::swap(to[x], to[x + 2]);
    }
    return true;
}

// Each target pixel the area-weighted average of the source pixels it covers.
MipmapLevel scaleBox(int components, const MipmapLevel& from, int width, int height) {
    MipmapLevel to;
    to.width = width;
    to.height = height;
    to.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                     static_cast<std::size_t>(components));
    // Target pixel x covers the source span [x*sx, x*sx+sx). Scaling width 3 to 4 gives sx = 0.75,
    // so x = 1 covers 0.75..1.5: a quarter of pixel 0 and half of pixel 1.
    const double sx = static_cast<double>(from.width) / width;
    const double sy = static_cast<double>(from.height) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy;
        const double y1 = y0 + sy;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx;
            const double x1 = x0 + sx;
            double sum[4] = {0, 0, 0, 0};
            double area = 0.0;
            // Bounding v by from.height keeps the read inside the source even when y1 rounds
            // slightly past its last row; the u loop does the same for columns.
            for (int v = static_cast<int>(y0); v < from.height && v < y1; ++v) {
                const double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
                for (int u = static_cast<int>(x0); u < from.width && u < x1; ++u) {
                    const double w = wy * (std::min<double>(u + 1, x1) - std::max<double>(u, x0));
                    const std::uint8_t* p = from.pixels.data() + (static_cast<std::size_t>(v) *
                                                                      static_cast<std::size_t>(from.width) +
                                                                  static_cast<std::size_t>(u)) *
                                                                     static_cast<std::size_t>(components);
                    for (int c = 0; c < components; ++c)
                        sum[c] += w * p[c];
                    area += w;
                }
            }
            std::uint8_t* out =
                to.pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) *
                                       static_cast<std::size_t>(components);
            // Dividing by the area actually summed, not sx*sy, keeps clipped edge pixels at full
            // brightness; +0.5 rounds to nearest, and an empty area gives 0.
            for (int c = 0; c < components; ++c)
                out[c] = static_cast<std::uint8_t>(area > 0.0 ? sum[c] / area + 0.5 : 0.0);
        }
    }
    return to;
}

// The next level: the rounded average of each 2 x 2 block (2 x 1 or 1 x 2 once a side is 1).
MipmapLevel halve(int components, const MipmapLevel& from) {
    MipmapLevel to;
    to.width = std::max(1, from.width / 2);
    to.height = std::max(1, from.height / 2);
    to.pixels.resize(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height) *
                     static_cast<std::size_t>(components));
    // A step of 0 on a side of 1 reads the same pixel twice, so a 4 x 1 level halves to 2 x 1 with
    // (2a + 2b + 2) / 4, the rounded average of a and b.
    const int stepX = from.width > 1 ? 1 : 0;
    const int stepY = from.height > 1 ? 1 : 0;
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(
            from.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width) +
                         static_cast<std::size_t>(x)) *
                            static_cast<std::size_t>(components) +
                        static_cast<std::size_t>(c)]);
    };
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x) {
            const int sx = x * 2;
            const int sy = y * 2;
            std::uint8_t* out =
                to.pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(to.width) +
                                    static_cast<std::size_t>(x)) *
                                       static_cast<std::size_t>(components);
            for (int c = 0; c < components; ++c) {
                const unsigned sum = at(sx, sy, c) + at(sx + stepX, sy, c) + at(sx, sy + stepY, c) +
                                     at(sx + stepX, sy + stepY, c);
                // Adding 2 rounds halves up: a sum of 6 gives 2, a sum of 5 gives 1.
                out[c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    return to;
}

} // namespace

// Shifts the side right until only its top one or two bits remain. Side 12 (1100) reaches 3 with
// power 4 and returns 16, while side 10 (1010) reaches 1 and returns 8. Side 3 gives 4, side 1
// gives 1, and a side of 0 or less gives 0.
int nearestPowerOfTwo(int side) {
    if (side <= 0)
        return 0;
    int power = 1;
    auto rest = static_cast<unsigned>(side);
    // The two highest bits decide: 11 rounds up, 10 down.
    while (rest != 1) {
        if (rest == 3)
            return power * 4;
        rest >>= 1;
        power *= 2;
    }
    return power;
}

bool buildMipmapChain(int components, int width, int height, PixelLayout layout, const std::uint8_t* pixels,
                      std::vector<MipmapLevel>& levels) {
    // Clearing first means every false return, including the ones below, leaves levels empty.
    levels.clear();
    if (pixels == nullptr || width < 1 || height < 1 || width > kLargestSide || height > kLargestSide ||
        (components != 3 && components != 4))
        return false;
    try {
        MipmapLevel first;
        if (!unpack(components, width, height, layout, pixels, first))
            return false;
        const int powerWidth = nearestPowerOfTwo(width);
        const int powerHeight = nearestPowerOfTwo(height);
        if (powerWidth != width || powerHeight != height)
            first = scaleBox(components, first, powerWidth, powerHeight);
        levels.push_back(std::move(first));
        // The chain stops at 1 x 1: an 8 x 2 first level gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
        // halve finishes reading levels.back() before push_back can reallocate.
        while (levels.back().width > 1 || levels.back().height > 1)
            levels.push_back(halve(components, levels.back()));
    } catch (const std::bad_alloc&) {
        // Drops any levels already built, so a partial chain is never returned.
        levels.clear();
        return false;
    }
    return true;
}

} // namespace ostrel
