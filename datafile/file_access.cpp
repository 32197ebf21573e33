#include "datafile/file_access.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {

namespace {

struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// Opens path for reading only when it is a regular file, judged on the opened file itself so that
// nothing swapped in after a check is read. O_NONBLOCK keeps the open of a FIFO from waiting for a
// writer; it is taken off again, as it means nothing for a regular file. -1 with errno set
// otherwise (EISDIR for a directory, EINVAL for a FIFO, device or socket).
int openRegularFile(const std::string& path, struct stat& status) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    int error = 0;
    if (fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    bytes.clear();
    struct stat status {};
    const Descriptor file(openRegularFile(path, status));
    if (file.fd < 0)
        return false;
    if (status.st_size > 0 && static_cast<std::uint64_t>(status.st_size) <= maxBytes)
        bytes.reserve(static_cast<std::size_t>(status.st_size) + 1); // + 1: the read that finds the end

    // Read to the end rather than trust the size from fstat: the file may change underneath.
    constexpr std::size_t kChunk = 1 << 16;
    for (;;) {
        const std::size_t before = bytes.size(); // never above maxBytes here
        const std::size_t room = maxBytes - before;
        std::size_t want = std::max(kChunk, bytes.capacity() - before);
        if (want > room)
            want = room + 1; // one byte past the limit is enough to learn the file is too big
        bytes.resize(before + want);
        const ssize_t got = ::read(file.fd, bytes.data() + before, want);
        if (got < 0 && errno == EINTR) {
            bytes.resize(before);
            continue;
        }
        bytes.resize(before + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got < 0 || bytes.size() > maxBytes) {
            const int error = got < 0 ? errno : EFBIG;
            bytes.clear();
            bytes.shrink_to_fit();
            errno = error;
            return false;
        }
        if (got == 0)
            return true;
    }
}

bool isSpecialFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool listRegularFiles(const std::string& directory, std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    names.clear();
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return !error;
}

} // namespace ostrel
