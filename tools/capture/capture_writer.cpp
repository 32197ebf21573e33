#include "tools/capture/capture_writer.h"

#include <algorithm>
#include <csignal>
#include <pthread.h>

namespace ostrel::tool {

using Clock = std::chrono::steady_clock;

CaptureWriter::CaptureWriter(CaptureOutput& output, std::size_t depth)
    : output_(output), frames_(std::max<std::size_t>(depth, 1)), thread_([this] { run(); }) {}

CaptureWriter::~CaptureWriter() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

CaptureFrame* CaptureWriter::acquire() {
    const Clock::time_point start = Clock::now();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || queued_ < frames_.size(); });
    waited_ += Clock::now() - start;
    if (failed_)
        return nullptr;
    return &frames_[(oldest_ + queued_) % frames_.size()];
}

void CaptureWriter::submit() {
    {
        std::lock_guard lock(mutex_);
        ++queued_;
    }
    changed_.notify_all();
}

bool CaptureWriter::drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || queued_ == 0; });
    return !failed_;
}

std::chrono::duration<double> CaptureWriter::writing() const {
    std::lock_guard lock(mutex_);
    return writing_;
}

void CaptureWriter::run() {
    // Ctrl+C and the other stop signals go to the demo and main threads, as before this thread was
    // there: the writer only sees their effect, a drain or a close.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || (queued_ > 0 && !failed_); });
        if (closing_)
            return;
        CaptureFrame& frame = frames_[oldest_];
        // The demo thread never touches a submitted frame, so the write runs unlocked.
        lock.unlock();
        const Clock::time_point start = Clock::now();
        const bool written = output_.writeFrame(frame.rgb, frame.pcm);
        const Clock::duration took = Clock::now() - start;
        lock.lock();
        writing_ += took;
        if (written) {
            oldest_ = (oldest_ + 1) % frames_.size();
            --queued_;
        } else {
            failed_ = true;
        }
        changed_.notify_all();
    }
}

} // namespace ostrel::tool
