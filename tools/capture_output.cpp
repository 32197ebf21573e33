/*
 * Holds the steps the folder and MP4 outputs share: the existence check made before a capture
 * starts, the hidden temporary name beside the output, and the final rename.
 */
#include "tools/capture_output.h"

#include "tools/tool_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

namespace ostrel::tool {

bool outputAvailable(const std::string& path, bool force) {
    std::error_code error;
    // symlink_status counts a dangling symlink as existing, and a status error reads as not
    // existing.
    if (force || !std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return true;
    printError(path + " already exists (use --force to overwrite)");
    return false;
}

std::string temporaryTemplate(const std::string& path) {
    const std::filesystem::path output(path);
    const std::filesystem::path folder = output.has_parent_path() ? output.parent_path() : ".";
    // For "out/show.mp4" this gives "out/.show.mp4.XXXXXX"; for a bare "show.mp4" it gives
    // "./.show.mp4.XXXXXX".
    return (folder / ("." + output.filename().string() + ".XXXXXX")).string();
}

bool moveIntoPlace(const std::string& from, const std::string& to, bool force) {
    // With RENAME_NOREPLACE, the existence check and the rename are one step, so an output that
    // appeared after outputAvailable is never overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), force ? 0 : RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        printError(to + " already exists (use --force to overwrite)");
    else
        printError("cannot rename " + from + " to " + to + ": " + std::strerror(errno));
    return false;
}

} // namespace ostrel::tool
