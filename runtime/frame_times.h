// The player's record of frame pacing: one line per presented frame with the show time, the real
// time since the frame before and the scene slot the frame shows, for finding stalls. Off unless the
// player was asked for it (--frame-times FILE).
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace ostrel {

class FrameTimesWriter {
  public:
    // Opens (creates or truncates) path and writes the header line; false when it cannot.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }

    // After a frame was presented. showTime: the demo clock in its units of 33 ms; sceneSlot: the
    // slot the frame drew, -1 for frames of no scene (loading screen, waits). The first frame's
    // duration counts from open.
    void frame(float showTime, int sceneSlot);

    // Writes out what is buffered and closes the file.
    void close();

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::chrono::steady_clock::time_point last_;
};

// The player's one writer, used by the demo thread alone.
FrameTimesWriter& frameTimes();

} // namespace ostrel
