#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// One named file of the VFS. The VFS owns it; everyone else borrows it until VFS::Close.
struct VfsFile {
    std::string name;
    // For datafile members: size bytes followed by tpf::kZeroTail zero bytes. For files read from
    // a directory: exactly size bytes. Empty when reading the file failed.
    std::vector<std::uint8_t> data;
    std::uint32_t size = 0;
    bool loaded = false;

    std::span<const std::uint8_t> bytes() const { return {data.data(), size}; }
};

} // namespace ostrel
