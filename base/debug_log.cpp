/*
 * Implements the process-wide DebugLog. Open turns on the file and console channels only in
 * OSTREL_DEBUG_LOG builds. Write formats each line once and passes it to the capture callback,
 * standard error and the file, in that order.
 */
#include "base/debug_log.h"

#include <cstdarg>

namespace ostrel {

DebugLog& DebugLog::instance() {
    static DebugLog log;
    return log;
}

bool DebugLog::Open(unsigned mode, const char* fileName) {
#if defined(OSTREL_DEBUG_LOG)
    // The file bit is set only when fopen succeeds; Open still returns true when it fails.
    if ((mode & kFileChannel) != 0 && fileName != nullptr) {
        file_ = std::fopen(fileName, "w");
        if (file_ != nullptr)
            channels_ |= kFileChannel;
    }
    channels_ |= mode & kConsoleChannel;
#else
    (void)mode;
    (void)fileName;
#endif
    return true;
}

void DebugLog::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    channels_ &= ~kFileChannel;
}

void DebugLog::Write(int level, const char* format, ...) {
    // With no channel and no capture, the formatting is skipped entirely.
    if (channels_ == 0 && !capture_)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char line[1100];
    // Text beyond 1023 characters is cut off; level 3 gives the prefix "[ 03 ] - ".
    std::snprintf(line, sizeof line, "[ %.2i ] - %s", level, text);
    if (capture_)
        capture_(line);
    if ((channels_ & kConsoleChannel) != 0) {
        std::fprintf(stderr, "%s\n", line);
        std::fflush(stderr);
    }
    if (fileChannelOpen()) {
        std::fprintf(file_, "%s\n", line);
        std::fflush(file_);
    }
}

void DebugLog::enableConsole(bool on) {
    if (on)
        channels_ |= kConsoleChannel;
    else
        channels_ &= ~kConsoleChannel;
}

void DebugLog::setCapture(std::function<void(std::string_view)> capture) {
    capture_ = std::move(capture);
}

} // namespace ostrel
