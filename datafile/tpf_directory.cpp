#include "datafile/tpf_directory.h"

#include "datafile/ascii_case.h"
#include "datafile/byte_cursor.h"
#include "datafile/tpf_format.h"

#include <bzlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace ostrel::tpf {

namespace {

bool readHeader(ByteCursor& cursor, std::uint32_t& directorySize) {
    const auto magic = cursor.bytes(3);
    const std::uint8_t version = cursor.u8();
    const std::uint8_t reserved = cursor.u8();
    directorySize = cursor.u32le();
    cursor.skip(4);
    if (!cursor.ok() || std::memcmp(magic.data(), "TPF", 3) != 0 || version != kVersion || reserved != 0)
        return false;
    return std::uint64_t{kHeaderSize} + directorySize <= cursor.size();
}

// Reads one entry from a cursor that covers exactly that entry; false when it is malformed.
bool readEntry(ByteCursor entryCursor, DirectoryEntry& entry) {
    entryCursor.skip(2); // the length, already taken by the caller
    entry.storedSize = entryCursor.u32le();
    entry.compressed = entryCursor.u32le();
    entry.size = entryCursor.u32le();
    entry.dataOffset = entryCursor.u32le();
    entry.checksum = entryCursor.u32le();
    entryCursor.skip(kEntryFixedSize - 22);
    // Bytes after the name's zero byte, if any, belong to no field and are ignored.
    entry.name = entryCursor.zstring(entryCursor.remaining());
    return entryCursor.ok() && entry.name.size() <= kMaxNameLength;
}

// Resizes, zero-filling; false (and an empty buffer) when memory runs out.
bool grow(std::vector<std::uint8_t>& data, std::size_t size) {
    try {
        data.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        data.clear();
        data.shrink_to_fit();
        return false;
    }
}

// The output grows as the stream really delivers it, so a recorded size that lies costs no memory
// and no address space: nothing is reserved for it up front (each doubling copies what came before,
// a small cost beside the decompression itself).
// One byte of room past the recorded size shows a stream that is longer than it; a stream that is
// shorter is just as corrupt, since the member would silently end in zeros.
ExtractStatus decompress(std::span<const std::uint8_t> stored, std::uint32_t size,
                         std::vector<std::uint8_t>& data) {
    constexpr std::size_t kFirstChunk = std::size_t{1} << 20;
    const std::size_t limit = std::size_t{size} + 1;
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
        return ExtractStatus::DecompressFailed;
    // libbz2 takes a non-const source but never writes to it.
    stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(stored.data()));
    stream.avail_in = static_cast<unsigned int>(stored.size());
    std::size_t produced = 0;
    int result = BZ_OK;
    while (result == BZ_OK && produced < limit) {
        if (!grow(data, std::min(limit, std::max(kFirstChunk, produced * 2)))) {
            result = BZ_MEM_ERROR;
            break;
        }
        stream.next_out = reinterpret_cast<char*>(data.data() + produced);
        stream.avail_out = static_cast<unsigned int>(data.size() - produced);
        const unsigned int inputBefore = stream.avail_in;
        result = BZ2_bzDecompress(&stream);
        produced = data.size() - stream.avail_out;
        if (result == BZ_OK && stream.avail_out != 0 && stream.avail_in == inputBefore)
            result = BZ_UNEXPECTED_EOF; // no input left and no progress: the stream is cut short
    }
    BZ2_bzDecompressEnd(&stream);
    if (result != BZ_STREAM_END || produced != size || !grow(data, std::size_t{size} + kZeroTail)) {
        data.clear();
        data.shrink_to_fit();
        return ExtractStatus::DecompressFailed;
    }
    return ExtractStatus::Ok;
}

} // namespace

const DirectoryEntry* Directory::find(std::string_view name) const {
    const auto it = firstByName.find(toAsciiLower(name));
    return it == firstByName.end() ? nullptr : &entries[it->second];
}

Directory readDirectory(std::span<const std::uint8_t> image) {
    Directory directory;
    ByteCursor cursor(image);
    std::uint32_t directorySize = 0;
    if (!readHeader(cursor, directorySize))
        return directory;
    directory.headerValid = true;
    directory.dataStart = kHeaderSize + directorySize;

    ByteCursor walk = cursor.sub(directorySize);
    while (!walk.atEnd()) {
        const std::size_t start = walk.position();
        const std::uint16_t length = walk.u16le();
        walk.seek(start);
        DirectoryEntry entry;
        entry.entryOffset = kHeaderSize + start;
        if (!walk.ok() || length < kMinEntrySize || length > walk.remaining() ||
            !readEntry(walk.sub(length), entry)) {
            directory.brokenAt = entry.entryOffset;
            return directory;
        }
        directory.firstByName.emplace(toAsciiLower(entry.name), directory.entries.size());
        directory.entries.push_back(std::move(entry));
    }
    directory.complete = true;
    return directory;
}

const char* describe(ExtractStatus status) {
    switch (status) {
    case ExtractStatus::Ok:
        return "ok";
    case ExtractStatus::OutsideData:
        return "stored bytes lie outside the data area";
    case ExtractStatus::SizeMismatch:
        return "stored size differs from size of an uncompressed member";
    case ExtractStatus::TooLarge:
        return "recorded size is too large";
    case ExtractStatus::ChecksumMismatch:
        return "checksum mismatch";
    case ExtractStatus::DecompressFailed:
        return "bzip2 decompression failed";
    }
    return "unknown fault";
}

ExtractStatus extractMember(std::span<const std::uint8_t> image, const Directory& directory,
                            const DirectoryEntry& entry, std::vector<std::uint8_t>& data) {
    data.clear();
    data.shrink_to_fit();
    const std::uint64_t begin = std::uint64_t{directory.dataStart} + entry.dataOffset;
    if (!directory.headerValid || begin > image.size() || entry.storedSize > image.size() - begin)
        return ExtractStatus::OutsideData;
    if (entry.compressed == 0 && entry.storedSize != entry.size)
        return ExtractStatus::SizeMismatch;
    if (entry.size > kMaxMemberSize)
        return ExtractStatus::TooLarge;

    // Checked where the bytes lie: copying them out first would cost a pass over the whole
    // datafile for nothing.
    const auto stored = image.subspan(static_cast<std::size_t>(begin), entry.storedSize);
    if (checksum(stored) != entry.checksum)
        return ExtractStatus::ChecksumMismatch;

    if (entry.compressed != 0)
        return decompress(stored, entry.size, data);
    if (!grow(data, std::size_t{entry.size} + kZeroTail))
        return ExtractStatus::TooLarge;
    std::copy(stored.begin(), stored.end(), data.begin());
    return ExtractStatus::Ok;
}

} // namespace ostrel::tpf
