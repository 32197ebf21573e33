/*
 * Checks ByteCursor's reads in both byte orders, how it fails, its sub-cursors and its
 * zero-terminated strings. A read that would pass the end returns zero and leaves the position
 * where it was. It also makes ok() false for good, though later reads that fit still return data.
 */
#include "datafile/byte_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads run back to back through the buffer. The last four bytes, read big-endian, are the
// IEEE-754 float 1.0.
TEST(ByteCursor, ReadsBothByteOrders) {
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                         0x09, 0x0A, 0x0B, 0x3F, 0x80, 0x00, 0x00};
    ByteCursor cursor(bytes);
    EXPECT_EQ(cursor.u8(), 0x01);
    EXPECT_EQ(cursor.u16le(), 0x0302);
    EXPECT_EQ(cursor.u32le(), 0x07060504u);
    EXPECT_EQ(cursor.u16be(), 0x0809);
    EXPECT_EQ(cursor.u16be(), 0x0A0B);
    EXPECT_EQ(cursor.f32be(), 1.0f);
    EXPECT_TRUE(cursor.ok());
    EXPECT_TRUE(cursor.atEnd());

    ByteCursor again(bytes);
    again.skip(4);
    EXPECT_EQ(again.u32be(), 0x05060708u);
}

// A 4-byte read from 3 bytes fails whole, taking nothing.
TEST(ByteCursor, ReadPastTheEndYieldsZeroAndFailsForGood) {
    const Bytes bytes = {0xFF, 0xFF, 0xFF};
    ByteCursor cursor(bytes);
    EXPECT_EQ(cursor.u32le(), 0u);
    EXPECT_FALSE(cursor.ok());
    EXPECT_EQ(cursor.position(), 0u);
    EXPECT_TRUE(cursor.bytes(4).empty());
    EXPECT_FALSE(cursor.skip(4));
    EXPECT_FALSE(cursor.seek(4));
    EXPECT_EQ(cursor.u16le(), 0xFFFF) << "bytes that are there can still be read";
    EXPECT_FALSE(cursor.ok()) << "the failure sticks";

    ByteCursor fresh(bytes);
    // Seeking to exactly the end is allowed; only a read from there fails.
    EXPECT_TRUE(fresh.seek(3));
    EXPECT_TRUE(fresh.atEnd());
    EXPECT_EQ(fresh.u8(), 0);
    EXPECT_FALSE(fresh.ok());
}

// sub(n) hands out the next n bytes as a separate cursor and moves the parent past them. The inner
// cursor fails on its own, without affecting the parent.
TEST(ByteCursor, SubCursorCannotReadPastItsRange) {
    const Bytes bytes = {1, 2, 3, 4, 5, 6};
    ByteCursor cursor(bytes);
    ByteCursor inner = cursor.sub(4);
    EXPECT_EQ(cursor.position(), 4u);
    EXPECT_EQ(inner.u32le(), 0x04030201u);
    EXPECT_EQ(inner.u8(), 0);
    EXPECT_FALSE(inner.ok());
    EXPECT_TRUE(cursor.ok());

    // Asking for more than remains fails both cursors, yet the sub-cursor still covers the 2 bytes
    // that were there.
    ByteCursor rest = cursor.sub(10);
    EXPECT_FALSE(cursor.ok());
    EXPECT_FALSE(rest.ok());
    EXPECT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest.u16le(), 0x0605);
}

// The limit counts the terminator: "cde" plus its zero needs 4 bytes, so a limit of 3 fails.
TEST(ByteCursor, ZeroTerminatedStringMustEndInsideTheLimit) {
    const Bytes bytes = {'a', 'b', 0, 'c', 'd', 'e', 0, 'f', 'g'};
    ByteCursor cursor(bytes);
    EXPECT_EQ(cursor.zstring(10), "ab");
    EXPECT_EQ(cursor.position(), 3u);
    EXPECT_EQ(cursor.zstring(3), "") << "the zero byte lies just outside the limit";
    EXPECT_FALSE(cursor.ok());

    ByteCursor exact(bytes);
    exact.skip(3);
    EXPECT_EQ(exact.zstring(4), "cde");
    EXPECT_EQ(exact.zstring(100), "") << "no terminator before the end";
    EXPECT_FALSE(exact.ok());
    // A failed string read leaves the cursor where it started.
    EXPECT_EQ(exact.position(), 7u);
}

} // namespace
} // namespace ostrel
