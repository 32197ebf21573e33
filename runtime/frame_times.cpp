#include "runtime/frame_times.h"

namespace ostrel {

namespace {

// Large enough that the demo thread writes to the disk only every few thousand frames.
constexpr std::size_t kBufferBytes = 1 << 20;

} // namespace

bool FrameTimesWriter::open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_)
        return false;
    std::setvbuf(file_.get(), nullptr, _IOFBF, kBufferBytes);
    std::fputs("# show_time frame_us scene_slot\n", file_.get());
    last_ = std::chrono::steady_clock::now();
    return true;
}

void FrameTimesWriter::frame(float showTime, int sceneSlot) {
    if (!file_)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count();
    last_ = now;
    std::fprintf(file_.get(), "%.3f %lld %d\n", static_cast<double>(showTime), static_cast<long long>(micros),
                 sceneSlot);
}

void FrameTimesWriter::close() {
    file_.reset();
}

FrameTimesWriter& frameTimes() {
    static FrameTimesWriter writer;
    return writer;
}

} // namespace ostrel
