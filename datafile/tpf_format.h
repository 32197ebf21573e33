// The TPF datafile layout: a 13-byte header, a directory of variable-length entries, then the
// data area. All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrel::tpf {

constexpr std::size_t kHeaderSize = 13;
constexpr std::uint8_t kVersion = 2;
constexpr std::size_t kEntryFixedSize = 38; // fields before the name
constexpr std::size_t kMinEntrySize = 40;   // fields, one name character and its zero byte
constexpr std::size_t kMaxNameLength = 255;
// Zero bytes kept after every extracted member, so text readers always find a terminator.
constexpr std::size_t kZeroTail = 600;
// Members larger than this are refused rather than allocated: no real content comes near it, and
// a forged size field must not be able to make a mount reserve gigabytes.
constexpr std::uint32_t kMaxMemberSize = 1u << 30;

// XOR of the bytes read as consecutive little-endian 32-bit words; a trailing partial word is
// left out, so fewer than four bytes give 0.
std::uint32_t checksum(std::span<const std::uint8_t> bytes);

} // namespace ostrel::tpf
