// extract FILE DIR [--force]: writes every member the player would load, with the bytes it would
// load, into DIR. Names come from outside data, so none may lead out of DIR.
#include "datafile/tpf_directory.h"
#include "tools/tool_commands.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace ostrel::tool {

namespace {

bool safeMemberName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

int runExtract(const ParsedArgs& args) {
    namespace fs = std::filesystem;
    const std::string& path = args.positional[0];
    const fs::path target = args.positional[1];
    const bool force = args.flag("--force");

    std::vector<std::uint8_t> image;
    if (!readDatafile(path, image))
        return kExitFault;
    const tpf::Directory directory = tpf::readDirectory(image);
    if (!directory.headerValid) {
        printError(path + ": not a TPF datafile (bad magic, version or directory size)");
        return kExitFault;
    }

    // Every refusal happens before the first file is written, so a refused run leaves DIR as it was.
    // A name repeated exactly is written once: the player gives both entries the first one's bytes.
    std::vector<const tpf::DirectoryEntry*> members;
    std::set<std::string> seen;
    for (const tpf::DirectoryEntry& entry : directory.entries) {
        if (!safeMemberName(entry.name)) {
            printError(path + ": refusing member name '" + entry.name + "': it would leave " +
                       target.string());
            return kExitFault;
        }
        if (seen.insert(entry.name).second)
            members.push_back(&entry);
    }
    // With --force too: a link, a folder or a FIFO among the targets stops the run here, not after
    // the members before it were written.
    std::vector<std::string> outputs;
    for (const tpf::DirectoryEntry* entry : members)
        outputs.push_back((target / entry->name).string());
    if (!outputsReplaceable(outputs, force, "extract"))
        return kExitFault;
    std::error_code error;
    fs::create_directories(target, error);
    if (!fs::is_directory(target, error)) {
        printError("cannot create directory " + target.string());
        return kExitFault;
    }

    bool faults = false;
    std::size_t written = 0;
    std::vector<std::uint8_t> data;
    for (std::size_t index = 0; index < members.size(); ++index) {
        const tpf::DirectoryEntry* entry = members[index];
        const tpf::DirectoryEntry& source = *directory.find(entry->name);
        const tpf::ExtractStatus status = tpf::extractMember(image, directory, source, data);
        if (status != tpf::ExtractStatus::Ok) {
            printError(path + ": member " + entry->name + " not extracted: " + tpf::describe(status));
            faults = true;
            continue;
        }
        const std::span<const std::uint8_t> bytes(data.data(), source.size);
        if (!writeFile(outputs[index], bytes, force))
            return kExitFault;
        ++written;
    }
    if (!directory.complete) {
        printError(path + ": malformed directory entry at offset " + std::to_string(directory.brokenAt) +
                   "; later members not extracted");
        faults = true;
    }
    std::printf("extracted %zu files into %s\n", written, target.string().c_str());
    return faults ? kExitFault : kExitOk;
}

} // namespace ostrel::tool
