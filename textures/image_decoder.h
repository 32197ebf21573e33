// Turns the bytes of a BMP, JPEG, PCX or PNG file into a 24-bit bitmap. Every other type, and any
// file the decoder cannot read, yields nothing. Reads only the given bytes, whatever the file claims.
#pragma once

#include "textures/bitmap24.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace ostrel {

// Pictures beyond these sides are refused before their pixels are decoded: no texture can hold them,
// and a forged header must not make the decoder reserve gigabytes.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 26;

bool decodeImage(std::span<const std::uint8_t> file, Bitmap24& out);

// Whether a file of this name is of a type decodeImage reads (by its extension, in any case).
bool isImageFileName(std::string_view name);

} // namespace ostrel
