// pack DIR -o FILE [--force]: every regular file of DIR (no subdirectories), in byte order of the
// names, each bzip2-compressed only where that makes it smaller.
#include "datafile/file_access.h"
#include "datafile/tpf_format.h"
#include "datafile/tpf_writer.h"
#include "tools/tool_commands.h"

#include <cstdio>
#include <filesystem>

namespace ostrel::tool {

// Reads every listed file into memory as one member, then builds the whole datafile image before
// writing anything. So a read or packing failure leaves the output untouched, and only writeFile
// can fail after the image exists.
int runPack(const ParsedArgs& args) {
    const std::string& directory = args.positional[0];
    const std::string& output = args.text("-o");
    const bool force = args.flag("--force");

    std::error_code error;
    // The error_code overload means a path that cannot be examined reads as "not a directory"
    // rather than throwing.
    if (!std::filesystem::is_directory(directory, error)) {
        printError(directory + " is not a directory");
        return kExitFault;
    }
    // Refuse before the slow compression, not after it.
    if (!outputReplaceable(output, force, "pack"))
        return kExitFault;
    std::vector<std::string> names;
    if (!listRegularFiles(directory, names)) {
        printError("cannot list " + directory);
        return kExitFault;
    }

    std::vector<tpf::MemberSource> members;
    members.reserve(names.size());
    for (const std::string& name : names) {
        tpf::MemberSource member;
        member.name = name;
        // Only a request: the writer compares each member's compressed and plain sizes and keeps
        // the smaller.
        member.compression = tpf::Compression::WhenSmaller;
        const std::string path = (std::filesystem::path(directory) / name).string();
        // A file over tpf::kMaxMemberSize fails here just like an unreadable one, which is why the
        // message names both causes.
        if (!readFileBytes(path, member.bytes, tpf::kMaxMemberSize)) {
            printError("cannot read " + path + " (unreadable or larger than 1 GiB)");
            return kExitFault;
        }
        members.push_back(std::move(member));
    }

    std::vector<std::uint8_t> image;
    if (!tpf::writeImage(members, image)) {
        printError("cannot pack " + directory +
                   ": a name is longer than 255 characters or the datafile would exceed 4 GiB");
        return kExitFault;
    }
    if (!writeFile(output, image, force))
        return kExitFault;
    // The count is the number of members packed, one for each regular file listed; the size is the
    // finished image's.
    std::printf("packed %zu files into %s (%zu bytes)\n", members.size(), output.c_str(), image.size());
    return kExitOk;
}

} // namespace ostrel::tool
