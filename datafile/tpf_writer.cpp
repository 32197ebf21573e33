/*
 * Builds a TPF image in two passes. The first checks each member, decides whether its stored bytes
 * are a bzip2 stream, and sums the directory and data sizes. The second writes the header, one
 * directory entry per member, then every member's stored bytes in the same order. Both passes read
 * the bytes through stored(), so each entry's size, offset and checksum describe exactly the bytes
 * appended later. Nothing reaches the output until every check has passed.
 */
#include "datafile/tpf_writer.h"

#include "datafile/tpf_format.h"

#include <bzlib.h>

#include <limits>

namespace ostrel::tpf {

namespace {

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

bool validName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxNameLength && name.find('\0') == std::string::npos;
}

// Points into the caller's members vector, so it is valid only while writeImage runs.
struct StoredMember {
    const MemberSource* source = nullptr;
    std::vector<std::uint8_t> compressed; // empty when the member is stored as is
    bool isCompressed = false;

    const std::vector<std::uint8_t>& stored() const { return isCompressed ? compressed : source->bytes; }
};

} // namespace

bool bzip2Compress(const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& output) {
    // Keeps the worst-case output size below what libbz2's unsigned int lengths can hold.
    constexpr std::size_t kLimit = std::numeric_limits<unsigned int>::max() / 2;
    if (input.size() > kLimit)
        return false;
    // libbz2 documents 1% + 600 bytes as enough room for any input.
    std::vector<std::uint8_t> buffer(input.size() + input.size() / 100 + 601);
    // The kLimit check keeps this sum below the unsigned int maximum, so the cast loses nothing.
    auto outputLength = static_cast<unsigned int>(buffer.size());
    // libbz2 rejects a null source even for zero bytes; it never writes to the source.
    char none = 0;
    char* source = input.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    const int result = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(buffer.data()), &outputLength, source,
                                                static_cast<unsigned int>(input.size()), 9, 0, 0);
    if (result != BZ_OK)
        return false;
    // outputLength now holds the count of bytes actually written.
    buffer.resize(outputLength);
    output = std::move(buffer);
    return true;
}

bool writeImage(const std::vector<MemberSource>& members, std::vector<std::uint8_t>& image) {
    constexpr std::uint64_t kMaxImage = std::numeric_limits<std::uint32_t>::max();
    std::vector<StoredMember> stored(members.size());
    std::uint64_t directorySize = 0;
    std::uint64_t dataSize = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberSource& member = members[i];
        if (!validName(member.name) || member.bytes.size() > kMaxMemberSize)
            return false;
        StoredMember& out = stored[i];
        out.source = &member;
        // WhenSmaller keeps the stream only if it is strictly smaller: 100 plain bytes that
        // compress to 120 are stored as is. Always keeps the stream even then.
        if (member.compression != Compression::Never) {
            if (!bzip2Compress(member.bytes, out.compressed))
                return false;
            out.isCompressed =
                member.compression == Compression::Always || out.compressed.size() < member.bytes.size();
            // Clearing the unused stream frees its memory and keeps compressed empty for members
            // stored as is.
            if (!out.isCompressed)
                out.compressed = {};
        }
        // An entry is the 38 fixed bytes, the name, and its zero byte, so a 5-character name gives
        // 44.
        directorySize += kEntryFixedSize + member.name.size() + 1;
        dataSize += out.stored().size();
    }
    // The sizes are summed in 64 bits, so this check cannot overflow. Passing it makes every
    // 32-bit cast below lossless.
    if (kHeaderSize + directorySize + dataSize > kMaxImage)
        return false;

    std::vector<std::uint8_t> result;
    result.reserve(static_cast<std::size_t>(kHeaderSize + directorySize + dataSize));
    // The header is the magic bytes, the version and a zero byte, then the directory size: 5 + 4 +
    // 4 bytes make the 13 of kHeaderSize.
    result.insert(result.end(), {'T', 'P', 'F', kVersion, 0});
    putU32(result, static_cast<std::uint32_t>(directorySize));
    putU32(result, 0); // header bytes 9 to 12: no meaning to the reader, kept zero

    std::uint32_t offset = 0;
    for (const StoredMember& member : stored) {
        const std::vector<std::uint8_t>& bytes = member.stored();
        const std::string& name = member.source->name;
        // Names are at most 255 characters, so an entry is at most 294 bytes and fits in 16 bits.
        putU16(result, static_cast<std::uint16_t>(kEntryFixedSize + name.size() + 1));
        putU32(result, static_cast<std::uint32_t>(bytes.size()));
        putU32(result, member.isCompressed ? 1 : 0);
        putU32(result, static_cast<std::uint32_t>(member.source->bytes.size()));
        // The offset counts from the start of the data area: 0 for the first member, then the sum
        // of the stored sizes before it.
        putU32(result, offset);
        putU32(result, checksum(bytes));
        // So far 2 + 5 × 4 = 22 bytes are written, so this adds 16 zero bytes to reach 38.
        result.insert(result.end(), kEntryFixedSize - 22, 0); // entry bytes 22 to 37, ignored by the reader
        result.insert(result.end(), name.begin(), name.end());
        result.push_back(0);
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    // The members follow the directory order, so each one lands at the offset its entry recorded.
    for (const StoredMember& member : stored)
        result.insert(result.end(), member.stored().begin(), member.stored().end());
    // The output is assigned only on success, so every failure leaves image unchanged.
    image = std::move(result);
    return true;
}

} // namespace ostrel::tpf
