// The diagnostics sink of every part of the engine. The shipped player discards everything; the
// OSTREL_DEBUG_LOG build option lets Open switch channels on, and tools switch the console channel
// on themselves so a demo maker sees why content does not load.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace ostrel {

class DebugLog {
  public:
    static constexpr unsigned kFileChannel = 1;
    static constexpr unsigned kConsoleChannel = 2; // standard error

    // Level of progress lines and of the records of errors that stop nothing.
    static constexpr int kInfo = 1;
    static constexpr int kError = 3;
    static constexpr int kFatal = 5;

    static DebugLog& instance();

    // In the shipped build this does nothing and reports success.
    bool Open(unsigned mode, const char* fileName);
    void Close();

    // Formats "[ %.2i ] - <text>" and hands it to every open channel, flushing each line.
    void Write(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Switches channels on regardless of the build (tools and tests).
    void enableConsole(bool on);
    // Receives every formatted line (without line break) while set; tests use it to see diagnostics.
    void setCapture(std::function<void(std::string_view line)> capture);

    bool fileChannelOpen() const { return (channels_ & kFileChannel) != 0 && file_ != nullptr; }
    // Whether a line written now goes anywhere: when not, a caller may spare itself the words.
    bool listening() const { return channels_ != 0 || static_cast<bool>(capture_); }

  private:
    DebugLog() = default;

    unsigned channels_ = 0;
    std::FILE* file_ = nullptr;
    std::function<void(std::string_view)> capture_;
};

// Shorthand used at every diagnostic site.
#define OSTREL_LOG(level, ...) ::ostrel::DebugLog::instance().Write((level), __VA_ARGS__)

} // namespace ostrel
