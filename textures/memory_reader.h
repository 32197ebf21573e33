// The file interface the image decoder reads through: a read position over borrowed bytes, with the
// semantics of fread/fseek/ftell. One reader per decode, so decodes share no state.
#pragma once

#include <cstdint>
#include <span>

namespace ostrel {

class MemoryReader {
  public:
    explicit MemoryReader(std::span<const std::uint8_t> data) : data_(data) {}

    // Copies only whole items, never past the end of the data; returns how many items it copied.
    // A zero size or count, or a position outside the data, copies nothing.
    unsigned read(void* buffer, unsigned size, unsigned count);
    // origin 0: from the start, 1: from the position, 2: from the end. Any position may be set (reads
    // outside the data copy nothing); 0, or -1 for an unknown origin.
    int seek(long offset, int origin);
    long tell() const { return static_cast<long>(position_); }

  private:
    std::span<const std::uint8_t> data_;
    std::int64_t position_ = 0;
};

} // namespace ostrel
