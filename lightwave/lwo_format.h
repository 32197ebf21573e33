// Shared vocabulary of the LWO2 reader and writer: four-character identifiers as the big-endian
// numbers the file stores, and the VX index form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::lwo {

constexpr std::uint32_t id4(const char (&text)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// An identifier as printable text for diagnostics; bytes outside ASCII graphics show as '?'.
inline std::string id4Text(std::uint32_t id) {
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(id >> (24 - 8 * i));
        if (c >= 0x20 && c < 0x7F)
            text[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return text;
}

// VX indices below this fit the two-byte form; from here on the four-byte form (0xFF, then 24 bits).
constexpr std::uint32_t kVxShortLimit = 0xFF00;
constexpr std::uint32_t kVxMax = 0xFFFFFF;
// Strings are read into 256-byte buffers: at most 255 characters before the terminator.
constexpr std::size_t kMaxString = 255;

} // namespace ostrel::lwo
