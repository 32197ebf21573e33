// A fresh directory under the system's temporary directory, removed with everything in it when
// the test ends.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace ostrel::test {

// Owns one directory for its whole lifetime, so a test can write inputs into it and let the
// destructor clear everything at the end.
class TempDir {
  public:
    TempDir() {
        // Shared by every TempDir in the process, and atomic so that threads never take the same
        // number; with the process id it keeps paths apart, e.g. the third directory made by
        // process 4242 ends in ostrel-test-4242-2.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("ostrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears whatever an earlier process with the same id left at this path, so each test
        // starts from an empty directory.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload never throws, which a destructor must not do; a removal that
        // fails is simply left as it is.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the directory while the original still uses it, so only one object may
    // own each path.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

    // Bytes is any container of one-byte elements with data() and size(), such as std::string or a
    // byte vector; the file is truncated first, and a failed open or write is not reported.
    template <typename Bytes> void write(std::string_view name, const Bytes& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::filesystem::path path_;
};

} // namespace ostrel::test
