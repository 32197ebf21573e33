// new DIR [--force]: writes the starter show into DIR, a folder check passes and the player plays to
// its end. A folder that already holds anything is left alone unless --force, which then replaces
// only the starter show's own files.
#include "tools/starter_show.h"
#include "tools/tool_commands.h"

#include <cstdio>
#include <filesystem>

namespace ostrel::tool {

namespace {

namespace fs = std::filesystem;

// False after printing why the folder cannot take the show.
bool prepareFolder(const std::string& path, bool force) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            printError(path + " exists and is not a folder");
            return false;
        }
        if (!force && !fs::is_empty(path, error)) {
            printError(path + " already exists and is not empty (use --force to write the show into it)");
            return false;
        }
        if (error) {
            printError("cannot read " + path + ": " + error.message());
            return false;
        }
        return true;
    }
    fs::create_directories(path, error);
    if (error || !fs::is_directory(path, error)) {
        printError("cannot create folder " + path);
        return false;
    }
    return true;
}

} // namespace

int runNew(const ParsedArgs& args) {
    const std::string& folder = args.positional[0];
    const bool force = args.flag("--force");
    const std::vector<StarterFile> files = starterShow();
    if (files.empty()) {
        printError("cannot make the starter show");
        return kExitFault;
    }
    if (!prepareFolder(folder, force))
        return kExitFault;
    std::vector<std::string> paths;
    for (const StarterFile& file : files)
        paths.push_back((fs::path(folder) / file.name).string());
    // Every file is judged before the first is written, so a refusal leaves the folder as it was.
    if (!outputsReplaceable(paths, force, "new"))
        return kExitFault;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const StarterFile& file = files[i];
        const std::string& path = paths[i];
        if (!writeFile(path, file.bytes, force))
            return kExitFault;
        std::printf("%s\n", path.c_str());
    }
    return kExitOk;
}

} // namespace ostrel::tool
