// The player's record of frame pacing: one line per presented frame with the show time, the real
// time since the frame before and the scene slot the frame shows, for finding stalls. Off unless the
// player was asked for it (--frame-times FILE).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace ostrel {

class FrameTimesWriter {
  public:
    FrameTimesWriter() = default;
    ~FrameTimesWriter() { close(); }
    FrameTimesWriter(const FrameTimesWriter&) = delete;
    FrameTimesWriter& operator=(const FrameTimesWriter&) = delete;

    // Opens (creates or truncates) path and writes the header line; false when it cannot.
    bool open(const std::string& path);
    bool isOpen() const { return file_.load() != nullptr; }

    // After a frame was presented. showTime: the demo clock in its units of 33 ms; sceneSlot: the
    // slot the frame drew, -1 for frames of no scene (loading screen, waits). The first frame's
    // duration counts from open.
    void frame(float showTime, int sceneSlot);

    // Writes out what is buffered and closes the file; false when any line could not be written
    // (a full disk), so that a record with lines missing is not taken for a whole one.
    bool close();

    // For a process that ends at once on a stop signal, from any thread: writes out what is
    // buffered, unless the demo thread is inside a write right then (waiting for it could keep the
    // player from ending). The file is neither written nor closed after that.
    void flushAtExit();

  private:
    std::atomic<std::FILE*> file_{nullptr};
    std::chrono::steady_clock::time_point last_;
    std::vector<char> buffer_; // the file's buffer, kept until the file is closed
};

// The player's one writer, used by the demo thread alone (and flushAtExit by whichever ends it).
FrameTimesWriter& frameTimes();

} // namespace ostrel
