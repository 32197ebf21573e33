/*
 * Serves reads and seeks from a byte span through a signed 64-bit position that may lie outside
 * the data. read copies whole items only, and seek clamps, so neither can overflow.
 */
#include "textures/memory_reader.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {

// Positions stay far inside 64 bits, whatever offsets a forged header makes the decoder seek by.
constexpr std::int64_t kPositionLimit = std::int64_t{1} << 40;

} // namespace

unsigned MemoryReader::read(void* buffer, unsigned size, unsigned count) {
    const auto total = static_cast<std::int64_t>(data_.size());
    if (size == 0 || count == 0 || position_ < 0 || position_ >= total)
        return 0;
    const auto remaining = static_cast<std::uint64_t>(total - position_);
    // Whole items only: with 10 bytes left, size 4 and count 5, two items (8 bytes) are copied and
    // the position moves by 8.
    const auto items = static_cast<unsigned>(std::min<std::uint64_t>(count, remaining / size));
    if (items == 0)
        return 0;
    const std::size_t length = std::size_t{items} * size;
    std::memcpy(buffer, data_.data() + position_, length);
    position_ += static_cast<std::int64_t>(length);
    return items;
}

int MemoryReader::seek(long offset, int origin) {
    std::int64_t base = 0;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = position_;
        break;
    case 2:
        base = static_cast<std::int64_t>(data_.size());
        break;
    default:
        return -1;
    }
    // Clamping the step to twice the limit and the sum to the limit keeps base + step inside 64
    // bits even for an extreme offset; seek still returns 0.
    const std::int64_t step = std::clamp<std::int64_t>(offset, -2 * kPositionLimit, 2 * kPositionLimit);
    position_ = std::clamp<std::int64_t>(base + step, -kPositionLimit, kPositionLimit);
    return 0;
}

} // namespace ostrel
