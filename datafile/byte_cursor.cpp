/*
 * Implements bounds-checked reads over a borrowed span. Every fixed-size read goes through take,
 * which either hands out a pointer into the span and advances, or fails the cursor and yields
 * zero. seek, skip, sub and zstring check their own bounds and fail the same way, and nothing here
 * sets ok_ back to true, so one failure stays visible to a single ok() test at the end.
 */
#include "datafile/byte_cursor.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ostrel {

bool ByteCursor::seek(std::size_t position) {
    // A position equal to the size is allowed and leaves the cursor at its end.
    if (position > bytes_.size()) {
        ok_ = false;
        return false;
    }
    pos_ = position;
    return true;
}

bool ByteCursor::skip(std::size_t count) {
    // Comparing with remaining() rather than pos_ + count keeps a huge count from wrapping around.
    if (count > remaining()) {
        ok_ = false;
        return false;
    }
    pos_ += count;
    return true;
}

// A failed take leaves the position where it was, so the caller can still report where the
// input ran out.
bool ByteCursor::take(std::size_t count, const std::uint8_t*& out) {
    if (count > remaining()) {
        ok_ = false;
        out = nullptr;
        return false;
    }
    out = bytes_.data() + pos_;
    pos_ += count;
    return true;
}

std::uint8_t ByteCursor::u8() {
    const std::uint8_t* p = nullptr;
    return take(1, p) ? p[0] : 0;
}

std::uint16_t ByteCursor::u16le() {
    const std::uint8_t* p = nullptr;
    if (!take(2, p))
        return 0;
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ByteCursor::u32le() {
    const std::uint8_t* p = nullptr;
    if (!take(4, p))
        return 0;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ByteCursor::u16be() {
    const std::uint8_t* p = nullptr;
    if (!take(2, p))
        return 0;
    // Big-endian: bytes 0x12 0x34 give 0x1234.
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t ByteCursor::u32be() {
    const std::uint8_t* p = nullptr;
    if (!take(4, p))
        return 0;
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

float ByteCursor::f32be() {
    // The 32 bits are reinterpreted as a float; a failed read yields the all-zero pattern, 0.0f.
    return std::bit_cast<float>(u32be());
}

std::span<const std::uint8_t> ByteCursor::bytes(std::size_t count) {
    const std::uint8_t* p = nullptr;
    if (!take(count, p))
        return {};
    return {p, count};
}

ByteCursor ByteCursor::sub(std::size_t count) {
    // Short input is clamped: with 10 bytes left and count 16, the inner cursor covers 10, this
    // one moves to its end, and both fail.
    const std::size_t available = std::min(count, remaining());
    // The min keeps the subspan offset inside the span.
    ByteCursor inner(bytes_.subspan(std::min(pos_, bytes_.size()), available));
    pos_ += available;
    if (available < count) {
        ok_ = false;
        inner.ok_ = false;
    }
    return inner;
}

std::string ByteCursor::zstring(std::size_t limit) {
    const std::size_t window = std::min(limit, remaining());
    const std::uint8_t* begin = bytes_.data() + pos_;
    // With an empty window, begin may point one past the end, so memchr is not called and the read
    // fails.
    const void* zero = window > 0 ? std::memchr(begin, 0, window) : nullptr;
    if (zero == nullptr) {
        ok_ = false;
        return {};
    }
    const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - begin);
    // The + 1 steps past the terminator: "ab" then zero gives length 2 and advances 3.
    pos_ += length + 1;
    return std::string(reinterpret_cast<const char*>(begin), length);
}

} // namespace ostrel
