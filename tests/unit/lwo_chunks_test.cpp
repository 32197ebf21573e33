// The chunk loop the object reader and the fixer share: the pad rule each states, and where a walk
// stops on a malformed FORM.
#include "lightwave/lwo_chunks.h"
#include "lightwave/lwo_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::lwo {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes chunk(std::uint32_t id, const Bytes& data) {
    Bytes out;
    put32(out, id);
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Seen {
    std::vector<std::string> ids;
    std::vector<std::size_t> sizes;
};

ChunkWalk walk(const Bytes& body, OddChunkPad pad, Seen& seen, std::size_t stopAfter = 100) {
    return walkChunks(body, pad, [&](std::uint32_t id, std::span<const std::uint8_t> data) {
        seen.ids.push_back(id4Text(id));
        seen.sizes.push_back(data.size());
        return seen.ids.size() < stopAfter;
    });
}

TEST(LwoChunksTest, TheReaderTakesNoPadAndTheFixerSkipsAZeroPad) {
    // An odd TAGS chunk, its zero pad, then a LAYR chunk: as a padding writer leaves it.
    const Bytes padded = join({chunk(id4("TAGS"), {'a', 0, 0}), {0}, chunk(id4("LAYR"), {1, 2})});
    Seen lenient;
    EXPECT_EQ(walk(padded, OddChunkPad::SkipZero, lenient).end, ChunkWalkEnd::Complete);
    EXPECT_EQ(lenient.ids, (std::vector<std::string>{"TAGS", "LAYR"}));
    EXPECT_EQ(lenient.sizes, (std::vector<std::size_t>{3, 2}));
    // Strict: the pad is read as the first byte of the next header, which then claims more than is left.
    Seen strict;
    const ChunkWalk strictWalk = walk(padded, OddChunkPad::None, strict);
    EXPECT_EQ(strict.ids, (std::vector<std::string>{"TAGS"}));
    EXPECT_EQ(strictWalk.end, ChunkWalkEnd::Overrun);

    // Without a pad both read the same chunks; a non-zero byte after an odd chunk is never a pad.
    const Bytes unpadded = join({chunk(id4("TAGS"), {'a', 0, 0}), chunk(id4("LAYR"), {1, 2})});
    for (const OddChunkPad pad : {OddChunkPad::None, OddChunkPad::SkipZero}) {
        Seen seen;
        EXPECT_EQ(walk(unpadded, pad, seen).end, ChunkWalkEnd::Complete);
        EXPECT_EQ(seen.ids, (std::vector<std::string>{"TAGS", "LAYR"}));
    }
}

TEST(LwoChunksTest, AWalkStopsWhereTheFormEndsItOrTheVisitorDoes) {
    const Bytes two = join({chunk(id4("PNTS"), {1, 2, 3, 4}), chunk(id4("POLS"), {5, 6})});
    struct Case {
        const char* name;
        Bytes body;
        std::size_t stopAfter;
        ChunkWalkEnd end;
        const char* id; // the chunk the walk ended at, when one is named
        std::size_t visited;
    };
    const Case cases[] = {
        {"whole", two, 100, ChunkWalkEnd::Complete, "", 2},
        {"empty", {}, 100, ChunkWalkEnd::Complete, "", 0},
        {"header cut", join({two, {'B', 'B', 'O', 'X', 0}}), 100, ChunkWalkEnd::ShortHeader, "", 2},
        {"size past the end", Bytes(two.begin(), two.end() - 1), 100, ChunkWalkEnd::Overrun, "POLS", 1},
        {"visitor stops", two, 1, ChunkWalkEnd::Stopped, "PNTS", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        const ChunkWalk result = walk(c.body, OddChunkPad::None, seen, c.stopAfter);
        EXPECT_EQ(result.end, c.end);
        if (*c.id != '\0') {
            EXPECT_EQ(id4Text(result.id), c.id);
        }
        EXPECT_EQ(seen.ids.size(), c.visited);
    }
}

TEST(LwoChunksTest, VxIndicesTakeTheShortFormBelow0xFF00AndTheLongOneFromThere) {
    const struct {
        Bytes bytes;
        std::uint32_t index;
        std::size_t used;
    } cases[] = {
        {{0x00, 0x05}, 5, 2},
        {{0xFE, 0xFF}, 0xFEFF, 2},
        {{0xFF, 0x00, 0xFF, 0x00}, 0xFF00, 4},
        {{0xFF, 0x12, 0x34, 0x56}, 0x123456, 4},
    };
    for (const auto& c : cases) {
        ByteCursor in(c.bytes);
        EXPECT_EQ(readVX(in), c.index);
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(in.position(), c.used);
    }
    // A long form cut after its first half is a failed read, not an index.
    const Bytes cut = {0xFF, 0x01};
    ByteCursor in(cut);
    readVX(in);
    EXPECT_FALSE(in.ok());
}

} // namespace
} // namespace ostrel::lwo
