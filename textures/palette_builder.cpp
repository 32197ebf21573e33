/*
 * Turns an RGBA picture into 8-bit indices plus a 256-entry RGB palette, ignoring alpha; out is
 * replaced only on success.
 */
#include "textures/palette_builder.h"

#include <unordered_map>

namespace ostrel {

bool indexPicture(const RgbaPicture& picture, StoredPixels pixels, IndexedPicture& out) {
    const std::size_t count = std::size_t{picture.width} * picture.height;
    if (picture.rgba.size() != count * 4 ||
        (pixels != StoredPixels::Palette8 && pixels != StoredPixels::Grey8))
        return false;
    IndexedPicture result;
    result.indices.resize(count);
    if (pixels == StoredPixels::Grey8) {
        for (std::size_t i = 0; i < 256; ++i)
            result.palette[i * 3] = result.palette[i * 3 + 1] = result.palette[i * 3 + 2] =
                static_cast<std::uint8_t>(i);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = &picture.rgba[i * 4];
            // The sum is at most 765, so the mean fits a byte: (10, 20, 31) gives 61 / 3 = 20.
            result.indices[i] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
        }
    } else {
        std::unordered_map<std::uint32_t, std::uint8_t> known;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = &picture.rgba[i * 4];
            // Red, green and blue are packed into one key, so pixels that differ only in alpha
            // share an entry.
            const std::uint32_t key = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            auto found = known.find(key);
            if (found == known.end()) {
                if (known.size() == 256)
                    return false;
                // The next index is the count so far, so colours are numbered 0, 1, 2 in order of
                // first appearance; the 257th distinct colour fails.
                const auto index = static_cast<std::uint8_t>(known.size());
                result.palette[std::size_t{index} * 3] = p[0];
                result.palette[std::size_t{index} * 3 + 1] = p[1];
                result.palette[std::size_t{index} * 3 + 2] = p[2];
                found = known.emplace(key, index).first;
            }
            result.indices[i] = found->second;
        }
    }
    out = std::move(result);
    return true;
}

} // namespace ostrel
