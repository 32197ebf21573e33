/*
 * Puts a capture's file or folder under its final name only once it is finished. outputAvailable
 * checks the name before the capture starts. createTemporary reserves a random sibling name and
 * registers it for removal by a second stop signal. moveIntoPlace renames it atomically and
 * unregisters it, and printKept unregisters it when that rename fails. ffmpegFileName turns a path
 * into a form ffmpeg cannot misread.
 */
#include "tools/capture/capture_output.h"

#include "tools/capture/capture_stop.h"
#include "tools/toolkit/tool_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::tool {

bool outputAvailable(const std::string& path, bool force) {
    std::error_code error;
    // symlink_status also counts a dangling symbolic link at path as existing.
    if (force || !std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return true;
    printError(path + " already exists (use --force to overwrite)");
    return false;
}

std::string createTemporary(const std::string& path, TemporaryKind kind) {
    const std::filesystem::path output(path);
    const std::filesystem::path folder = output.has_parent_path() ? output.parent_path() : ".";
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    // sizeof counts the closing NUL, so indices 0 to sizeof - 2 draw only the 62 letters and
    // digits.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    // A clash with another temporary is rare; a few tries more make it vanish.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For take/out.mp4 this is take/.out.mp4.XXXXXX, and the loop below replaces the six Xs.
        std::string name = (folder / ("." + output.filename().string() + ".XXXXXX")).string();
        for (std::size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = kLetters[letter(random)];
        int result;
        if (kind == TemporaryKind::Folder) {
            result = ::mkdir(name.c_str(), 0777);
        } else {
            // O_EXCL fails with EEXIST instead of opening a name that is already taken; the file
            // is only reserved here, and its descriptor is closed at once.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            result = fd < 0 ? -1 : ::close(fd);
        }
        if (result == 0) {
            watchTemporary(name);
            return name;
        }
        // Only a clash is worth another name; any other error would recur on the next try.
        if (errno != EEXIST)
            break;
    }
    printError(std::string("cannot create a ") + (kind == TemporaryKind::Folder ? "folder" : "file") +
               " beside " + path + ": " + std::strerror(errno));
    return {};
}

bool moveIntoPlace(const std::string& from, const std::string& to, bool force) {
    // RENAME_NOREPLACE fails with EEXIST in the rename itself when the final name appeared
    // meanwhile, so there is no gap between a check and the move.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), force ? 0 : RENAME_NOREPLACE) == 0) {
        forgetTemporary(from);
        return true;
    }
    if (errno == EEXIST)
        printKept(to + " appeared during the capture (use --force to overwrite)", from);
    else
        printKept("cannot give it the name " + to + ": " + std::strerror(errno), from);
    return false;
}

void printKept(const std::string& reason, const std::string& temporary) {
    // A finished output: not for a second stop signal to remove.
    forgetTemporary(temporary);
    printError(reason + "; the finished capture is kept as " + temporary);
}

std::string ffmpegFileName(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // take:1/o.mp4 in the folder /work becomes file:/work/take:1/o.mp4; if absolute fails, the
    // path goes on as given.
    return "file:" + (error ? path : absolute.string());
}

} // namespace ostrel::tool
