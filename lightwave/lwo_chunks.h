// What the LWO2 reader and the fixer both read the same way: the VX index and the loop over the
// chunks of a FORM. Each chunk is handed over as exactly its declared bytes, and the loop resumes at
// the chunk's declared end whatever the visitor read. The two differ only in how they take an odd
// chunk size, so that rule is the caller's to state.
#pragma once

#include "datafile/byte_cursor.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrel::lwo {

// A point or polygon index: two bytes below 0xFF00, else 0xFF and 24 bits.
inline std::uint32_t readVX(ByteCursor& in) {
    const std::uint16_t first = in.u16be();
    if ((first >> 8) != 0xFF)
        return first;
    return (static_cast<std::uint32_t>(first & 0xFF) << 16) | in.u16be();
}

// After a chunk of odd size, IFF puts a pad byte that the size does not count.
enum class OddChunkPad {
    // The next chunk starts right after the declared size, as the engine has always read objects:
    // a file that pads is misread, and the fixer evens such sizes.
    None,
    // A zero byte after an odd chunk is skipped as its pad (a chunk identifier never begins with
    // 0); anything else starts the next chunk.
    SkipZero,
};

enum class ChunkWalkEnd {
    Complete,    // every chunk was visited
    ShortHeader, // fewer than 8 bytes were left for a chunk header
    Overrun,     // a chunk's declared size runs past the end; id names it
    Stopped,     // the visitor returned false for chunk id
};

struct ChunkWalk {
    ChunkWalkEnd end = ChunkWalkEnd::Complete;
    std::uint32_t id = 0;
};

// Visits the chunks of body (a FORM's bytes after its type) in order: visit(id, data) returns false
// to stop.
template <typename Visit>
ChunkWalk walkChunks(std::span<const std::uint8_t> body, OddChunkPad pad, Visit&& visit) {
    std::size_t pos = 0;
    while (pos < body.size()) {
        if (body.size() - pos < 8)
            return {ChunkWalkEnd::ShortHeader, 0};
        ByteCursor header(body.subspan(pos, 8));
        const std::uint32_t id = header.u32be();
        const std::uint32_t size = header.u32be();
        if (size > body.size() - pos - 8)
            return {ChunkWalkEnd::Overrun, id};
        const auto data = body.subspan(pos + 8, size);
        pos += 8 + static_cast<std::size_t>(size);
        if (pad == OddChunkPad::SkipZero && size % 2 != 0 && pos < body.size() && body[pos] == 0)
            ++pos;
        if (!visit(id, data))
            return {ChunkWalkEnd::Stopped, id};
    }
    return {};
}

} // namespace ostrel::lwo
