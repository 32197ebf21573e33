// A bounds-checked read position over borrowed bytes: the one way every reader of outside
// data (datafile, LightWave objects, point caches) walks its input. A read past the end never
// touches memory outside the span; it yields zeros and leaves the cursor failed, so a reader can
// do a run of reads and test ok() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ostrel {

class ByteCursor {
  public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    bool atEnd() const { return remaining() == 0; }

    // Moves to an absolute position; a position beyond the end fails the cursor.
    bool seek(std::size_t position);
    bool skip(std::size_t count);

    std::uint8_t u8();
    std::uint16_t u16le();
    std::uint32_t u32le();
    std::uint16_t u16be();
    std::uint32_t u32be();
    float f32be();

    // The next count bytes as a span, or an empty span (and a failed cursor) when fewer remain.
    std::span<const std::uint8_t> bytes(std::size_t count);

    // A sub-cursor over the next count bytes that cannot read past them; this cursor moves past
    // them. When fewer remain, the sub-cursor covers what is left and both are marked failed.
    ByteCursor sub(std::size_t count);

    // Reads a zero-terminated string that must end inside the next limit bytes (or before the end);
    // fails the cursor when no terminator is found there.
    std::string zstring(std::size_t limit);

  private:
    bool take(std::size_t count, const std::uint8_t*& out);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace ostrel
