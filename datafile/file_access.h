// Reading files and listing directories for the VFS's mounts and for ostrel-tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// Reads the whole file into bytes. False when it cannot be opened or read (a missing file, an I/O
// error), is no regular file (a directory, a FIFO or a device, which could block or never end) or
// holds more than maxBytes; bytes is then empty and errno says why.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::size_t maxBytes = static_cast<std::size_t>(-1));

// True when path (links followed) names something other than a regular file or a directory: a
// FIFO, a device or a socket, which the mounts refuse. False for those two and for a missing path.
bool isSpecialFile(const std::string& path);

// Names of the regular files in a directory (symbolic links to regular files count as such),
// sorted by their bytes so that a mount or a pack gives the same order on every file system.
// Other kinds of entry are left out: reading a FIFO or a device could block or never end.
// False when the directory cannot be listed; names then holds what was listed before the error.
bool listRegularFiles(const std::string& directory, std::vector<std::string>& names);

} // namespace ostrel
