#include "datafile/file_access.h"
#include "tools/tool_commands.h"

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

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool overwrite) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            printError(path + " already exists (use --force to overwrite)");
        else if (errno == ELOOP)
            printError(path + " is a symbolic link; not writing through it");
        else
            printError("cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    // A file cut short by a full disk must not pass for a whole one under its name: a datafile that
    // ends early reads as a broken show. Only a regular file is removed (never a device written to).
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const auto fail = [&](int error) {
        if (regular)
            ::unlink(path.c_str());
        printError("cannot write " + path + ": " + std::strerror(error));
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            const int error = result < 0 ? errno : EIO;
            ::close(fd);
            return fail(error);
        }
        written += static_cast<std::size_t>(result);
    }
    if (::close(fd) != 0)
        return fail(errno);
    return true;
}

} // namespace ostrel::tool
