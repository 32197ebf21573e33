// The reading side of the TPF layout, shared by the VFS and ostrel-tool: the header check, one walk
// over the directory, and the verification and extraction of one member. Nothing here reads
// outside the image, whatever its fields claim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel::tpf {

struct DirectoryEntry {
    std::size_t entryOffset = 0; // from the start of the image
    std::uint32_t storedSize = 0;
    std::uint32_t compressed = 0; // non-zero: the stored bytes are a bzip2 stream
    std::uint32_t size = 0;
    std::uint32_t dataOffset = 0; // from the start of the data area
    std::uint32_t checksum = 0;
    std::string name; // without its zero byte
};

struct Directory {
    bool headerValid = false;
    // True when the entries exactly fill the directory. False when the walk stopped at a malformed
    // entry (brokenAt is its offset in the image) or the header check failed.
    bool complete = false;
    std::size_t brokenAt = 0;
    std::size_t dataStart = 0;
    std::vector<DirectoryEntry> entries;

    // The first entry whose whole name equals the given one, ASCII case ignored; null when none.
    const DirectoryEntry* find(std::string_view name) const;

    // Lower-cased name -> index of the first entry with that name.
    std::unordered_map<std::string, std::size_t> firstByName;
};

// A failed header check gives a directory without entries. The walk stops at the first malformed
// entry (a length below 40 or running past the directory end, a name without its zero byte, a name
// longer than 255 characters) and keeps the entries before it: once one length field is wrong, every
// later entry boundary is guesswork.
Directory readDirectory(std::span<const std::uint8_t> image);

enum class ExtractStatus {
    Ok,
    OutsideData,      // stored bytes not inside the data area
    SizeMismatch,     // stored as is, but stored size differs from size
    TooLarge,         // size above kMaxMemberSize
    ChecksumMismatch, // stored bytes do not match the entry's checksum
    DecompressFailed, // bzip2 refused the stream or it inflates past the recorded size
};

const char* describe(ExtractStatus status);

// Verifies the member's stored bytes in place and fills data with its size bytes followed by
// kZeroTail zero bytes. On any failure data is left empty. A well-formed entry whose bytes lie
// outside the data area fails here like a checksum mismatch, so it still gets its place in the
// VFS table as an unloaded file.
ExtractStatus extractMember(std::span<const std::uint8_t> image, const Directory& directory,
                            const DirectoryEntry& entry, std::vector<std::uint8_t>& data);

} // namespace ostrel::tpf
