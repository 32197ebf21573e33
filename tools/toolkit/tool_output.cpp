#include "tools/toolkit/tool_output.h"
#include "datafile/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::tool {

void printError(std::string_view message) {
    std::fprintf(stderr, "ostrel-tool: %.*s\n", static_cast<int>(message.size()), message.data());
}

bool readDatafile(const std::string& path, std::vector<std::uint8_t>& image) {
    errno = 0;
    if (readFileBytes(path, image))
        return true;
    printError("cannot read " + path +
               (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
    return false;
}

namespace {

// 0 when every byte reached fd and it closed cleanly, else the error; fd is closed either way.
int writeAllAndClose(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            const int error = result < 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
        written += static_cast<std::size_t>(result);
    }
    return ::close(fd) == 0 ? 0 : errno;
}

// An existing file is replaced only once its successor is whole: written beside it under a
// temporary name, with the old file's permissions, then renamed over it. A full disk or a failed
// rename leaves the old file as it was.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        printError("cannot create a file beside " + path + ": " + std::strerror(errno));
        return false;
    }
    ::fchmod(fd, mode & 07777);
    int error = writeAllAndClose(fd, bytes);
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error == 0)
        return true;
    ::unlink(temporary.c_str());
    printError("cannot write " + path + ": " + std::strerror(error));
    return false;
}

} // namespace

bool outputReplaceable(const std::string& path, bool force, std::string_view command) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        printError("cannot look at " + path + ": " + std::strerror(errno));
        return false;
    }
    const std::string name(command);
    if (!force) {
        printError(path + " already exists (use --force to overwrite)");
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        printError(path + " is a symbolic link; " + name + " does not write through it");
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        printError(path + " is a folder; " + name + " replaces only files");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        printError(path + " is not a regular file; " + name + " replaces only files");
        return false;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        printError("cannot overwrite " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool outputsReplaceable(std::span<const std::string> paths, bool force, std::string_view command) {
    for (const std::string& path : paths)
        if (!outputReplaceable(path, force, command))
            return false;
    return true;
}

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool overwrite) {
    struct stat existing {};
    if (overwrite && ::lstat(path.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            printError(path + " is a symbolic link; not writing through it");
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            // Opening a FIFO to write waits for a reader that may never come; a device is no output.
            printError(path + " is not a regular file; not writing to it");
            return false;
        }
        return replaceFile(path, bytes, existing.st_mode);
    }
    // Only ever a new file: what appears under the name meanwhile, a FIFO too, is never opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            printError(path + (overwrite ? " was made meanwhile by something else; not writing to it"
                                         : " already exists (use --force to overwrite)"));
        else
            printError("cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    // A file cut short by a full disk must not pass for a whole one under its name: a datafile that
    // ends early reads as a broken show.
    if (const int error = writeAllAndClose(fd, bytes); error != 0) {
        ::unlink(path.c_str());
        printError("cannot write " + path + ": " + std::strerror(error));
        return false;
    }
    return true;
}

} // namespace ostrel::tool
