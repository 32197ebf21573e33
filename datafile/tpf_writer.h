// Builds TPF datafile images: used by ostrel-tool pack and by tests that need datafiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::tpf {

enum class Compression {
    Never,
    Always,
    WhenSmaller, // bzip2 only when the stream is smaller than the plain bytes
};

struct MemberSource {
    std::string name;
    std::vector<std::uint8_t> bytes;
    Compression compression = Compression::WhenSmaller;
};

// Lays the members out in the given order. Names must be 1 to 255 characters without a zero byte
// and members at most kMaxMemberSize bytes; returns false (and leaves image untouched) otherwise,
// when compression fails, or when the image would exceed 4 GiB.
bool writeImage(const std::vector<MemberSource>& members, std::vector<std::uint8_t>& image);

// bzip2 compression with the settings the packer uses; false when libbz2 fails.
bool bzip2Compress(const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& output);

} // namespace ostrel::tpf
