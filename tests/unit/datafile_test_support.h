// Helpers shared by the datafile and tool tests: datafile images built with the TPF writer, and
// raw field patches to break them in exactly one place.
#pragma once

#include "datafile/tpf_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::test {

using Bytes = std::vector<std::uint8_t>;

// Offsets inside a directory entry.
constexpr std::size_t kEntryLength = 0;
constexpr std::size_t kEntryStoredSize = 2;
constexpr std::size_t kEntryCompressed = 6;
constexpr std::size_t kEntrySize = 10;
constexpr std::size_t kEntryOffset = 14;
constexpr std::size_t kEntryChecksum = 18;
constexpr std::size_t kEntryName = 38;
constexpr std::size_t kHeaderDirectorySize = 5;

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Text that bzip2 shrinks well, varied enough to fill several Huffman tables.
inline Bytes compressibleBytes(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>('a' + ((state >> 16) % 4));
    }
    return bytes;
}

inline tpf::MemberSource member(std::string name, Bytes bytes,
                                tpf::Compression compression = tpf::Compression::Never) {
    return tpf::MemberSource{std::move(name), std::move(bytes), compression};
}

inline Bytes pack(const std::vector<tpf::MemberSource>& members) {
    Bytes image;
    EXPECT_TRUE(tpf::writeImage(members, image));
    return image;
}

inline std::uint32_t getU32(const Bytes& image, std::size_t at) {
    return static_cast<std::uint32_t>(image.at(at)) | (static_cast<std::uint32_t>(image.at(at + 1)) << 8) |
           (static_cast<std::uint32_t>(image.at(at + 2)) << 16) |
           (static_cast<std::uint32_t>(image.at(at + 3)) << 24);
}

inline void putU16(Bytes& image, std::size_t at, std::uint16_t value) {
    image.at(at) = static_cast<std::uint8_t>(value);
    image.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void putU32(Bytes& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        image.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offset of the index-th directory entry of a well-formed image.
inline std::size_t entryAt(const Bytes& image, std::size_t index) {
    std::size_t at = 13;
    for (std::size_t i = 0; i < index; ++i)
        at += image.at(at) | (image.at(at + 1) << 8);
    return at;
}

inline std::size_t dataStart(const Bytes& image) {
    return 13 + getU32(image, kHeaderDirectorySize);
}

// Offset in the image of the index-th member's stored bytes.
inline std::size_t storedAt(const Bytes& image, std::size_t index) {
    return dataStart(image) + getU32(image, entryAt(image, index) + kEntryOffset);
}

} // namespace ostrel::test
