/*
 * Builds an RGBA texture from two Bitmap24 pictures. coversItsRows first checks each bitmap's size
 * fields against its bytes. combineColourAlpha then walks the alpha picture row by row, picks the
 * colour pixel by integer scaling, reorders blue-green-red to red-green-blue and averages the
 * alpha pixel's three bytes. The output is built in a local vector and moved into rgba only on
 * success.
 */
#include "textures/image_combine.h"

#include <new>

namespace ostrel {

namespace {

bool coversItsRows(const Bitmap24& bitmap) {
    // The 64-bit products keep width * 3 and pitch * height from wrapping in 32 bits.
    return bitmap.width > 0 && bitmap.height > 0 &&
           std::uint64_t{bitmap.pitch} >= std::uint64_t{bitmap.width} * 3 &&
           bitmap.bytes.size() >= std::uint64_t{bitmap.pitch} * bitmap.height;
}

} // namespace

bool combineColourAlpha(const Bitmap24& colour, const Bitmap24& alpha, std::vector<std::uint8_t>& rgba) {
    if (!coversItsRows(colour) || !coversItsRows(alpha))
        return false;
    std::vector<std::uint8_t> result;
    try {
        // If the allocation fails, the function returns false rather than throwing.
        result.resize(std::size_t{alpha.width} * alpha.height * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint8_t* out = result.data();
    for (std::uint32_t y = 0; y < alpha.height; ++y) {
        const std::uint8_t* alphaRow = alpha.row(y);
        // Nearest sampling by floor: a colour height of 2 under an alpha height of 4 maps rows 0
        // and 1 to 0, and rows 2 and 3 to 1. The result stays below colour.height because y <
        // alpha.height.
        const auto colourY = static_cast<std::uint32_t>(std::uint64_t{y} * colour.height / alpha.height);
        const std::uint8_t* colourRow = colour.row(colourY);
        for (std::uint32_t x = 0; x < alpha.width; ++x) {
            const auto colourX = static_cast<std::uint32_t>(std::uint64_t{x} * colour.width / alpha.width);
            const std::uint8_t* c = colourRow + std::size_t{colourX} * 3;
            const std::uint8_t* a = alphaRow + std::size_t{x} * 3;
            // Bitmap24 holds blue, green, red, so c[2] is red.
            out[0] = c[2];
            out[1] = c[1];
            out[2] = c[0];
            // The sum is at most 765, so its third fits in a byte.
            out[3] = static_cast<std::uint8_t>((a[0] + a[1] + a[2]) / 3);
            out += 4;
        }
    }
    // rgba changes only here, so it is left untouched on every earlier return.
    rgba = std::move(result);
    return true;
}

} // namespace ostrel
