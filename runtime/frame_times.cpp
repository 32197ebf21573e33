#include "runtime/frame_times.h"

namespace ostrel {

namespace {

// Large enough that the demo thread writes to the disk only every few thousand frames.
constexpr std::size_t kBufferBytes = 1 << 20;

} // namespace

bool FrameTimesWriter::open(const std::string& path) {
    close();
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    // glibc takes no size from setvbuf without a buffer of ours, and would write every 4 KiB.
    buffer_.resize(kBufferBytes);
    std::setvbuf(file, buffer_.data(), _IOFBF, buffer_.size());
    std::fputs("# show_time frame_us scene_slot\n", file);
    last_ = std::chrono::steady_clock::now();
    file_.store(file);
    return true;
}

void FrameTimesWriter::frame(float showTime, int sceneSlot) {
    std::FILE* file = file_.load();
    if (file == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count();
    last_ = now;
    std::fprintf(file, "%.3f %lld %d\n", static_cast<double>(showTime), static_cast<long long>(micros),
                 sceneSlot);
}

bool FrameTimesWriter::close() {
    std::FILE* file = file_.exchange(nullptr);
    if (file == nullptr)
        return true;
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

void FrameTimesWriter::flushAtExit() {
    std::FILE* file = file_.exchange(nullptr);
    // The lock is kept: a write the demo thread starts now waits until the process is gone.
    if (file != nullptr && ftrylockfile(file) == 0)
        fflush_unlocked(file);
}

FrameTimesWriter& frameTimes() {
    static FrameTimesWriter writer;
    return writer;
}

} // namespace ostrel
