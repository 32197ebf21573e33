// list FILE and verify FILE: read-only looks at a datafile's directory and members.
#include "datafile/tpf_directory.h"
#include "tools/tool_commands.h"

#include <algorithm>
#include <cstdio>

namespace ostrel::tool {

namespace {

// Reads the datafile and its directory; false after printing why the header is unusable.
bool openDirectory(const std::string& path, std::vector<std::uint8_t>& image, tpf::Directory& directory) {
    if (!readDatafile(path, image))
        return false;
    directory = tpf::readDirectory(image);
    if (!directory.headerValid) {
        printError(path + ": not a TPF datafile (bad magic, version or directory size)");
        return false;
    }
    return true;
}

void reportBrokenDirectory(const std::string& path, const tpf::Directory& directory) {
    printError(path + ": malformed directory entry at offset " + std::to_string(directory.brokenAt) +
               "; later entries cannot be read");
}

} // namespace

int runList(const ParsedArgs& args) {
    const std::string& path = args.positional[0];
    std::vector<std::uint8_t> image;
    tpf::Directory directory;
    if (!openDirectory(path, image, directory))
        return kExitFault;

    std::size_t nameWidth = 0;
    for (const tpf::DirectoryEntry& entry : directory.entries)
        nameWidth = std::max(nameWidth, entry.name.size());
    for (const tpf::DirectoryEntry& entry : directory.entries) {
        std::printf("%-*s %10u %10u %s\n", static_cast<int>(nameWidth), entry.name.c_str(), entry.size,
                    entry.storedSize, entry.compressed != 0 ? "bzip2" : "stored");
    }
    if (!directory.complete) {
        std::fflush(stdout);
        reportBrokenDirectory(path, directory);
        return kExitFault;
    }
    return kExitOk;
}

int runVerify(const ParsedArgs& args) {
    const std::string& path = args.positional[0];
    std::vector<std::uint8_t> image;
    tpf::Directory directory;
    if (!openDirectory(path, image, directory))
        return kExitFault;

    // Each entry is checked against its own bytes, even where a duplicate name means the player
    // would load an earlier entry's bytes instead.
    std::size_t faults = 0;
    std::vector<std::uint8_t> data;
    for (const tpf::DirectoryEntry& entry : directory.entries) {
        const tpf::ExtractStatus status = tpf::extractMember(image, directory, entry, data);
        if (status != tpf::ExtractStatus::Ok) {
            printError(path + ": member " + entry.name + ": " + tpf::describe(status));
            ++faults;
        }
    }
    if (!directory.complete) {
        reportBrokenDirectory(path, directory);
        ++faults;
    }
    if (faults != 0)
        return kExitFault;
    std::printf("%s: %zu members OK\n", path.c_str(), directory.entries.size());
    return kExitOk;
}

} // namespace ostrel::tool
