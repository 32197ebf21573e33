#include "datafile/file_access.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace ostrel {

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
} // namespace

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    bytes.clear();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        static_cast<std::uint64_t>(status.st_size) <= maxBytes)
        bytes.reserve(static_cast<std::size_t>(status.st_size) + 1); // + 1: the read that finds the end

    // Read to the end rather than trust the size from fstat: the file may change underneath, and
    // special files report no size at all.
    constexpr std::size_t kChunk = 1 << 16;
    for (;;) {
        const std::size_t before = bytes.size(); // never above maxBytes here
        const std::size_t room = maxBytes - before;
        std::size_t want = std::max(kChunk, bytes.capacity() - before);
        if (want > room)
            want = room + 1; // one byte past the limit is enough to learn the file is too big
        bytes.resize(before + want);
        const std::size_t got = std::fread(bytes.data() + before, 1, want, file.get());
        bytes.resize(before + got);
        if (bytes.size() > maxBytes || std::ferror(file.get())) {
            bytes.clear();
            bytes.shrink_to_fit();
            return false;
        }
        if (got < want)
            return true;
    }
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
