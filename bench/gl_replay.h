// The cheapest OpenGL 1.1 ways to send a recorded frame again: every state change kept only where it
// changes something, matrices loaded only before what they affect, and the vertices of each run of
// draws with no change between them sent as one vertex array; or all of that compiled once into one
// display list, which the software renderer keeps in its own vertex buffers. No engine work happens
// in between.
#pragma once

#include "bench/gl_recording.h"

#include <cstddef>
#include <vector>

namespace ostrel::bench {

class GlReplay {
  public:
    explicit GlReplay(const GlRecording& recording);
    ~GlReplay();
    GlReplay(const GlReplay&) = delete;
    GlReplay& operator=(const GlReplay&) = delete;

    // Sends the frame; leaves the client arrays disabled, as the engine expects them.
    void play() const;
    // The same frame from one display list, compiled on the first call.
    void playList();

    std::size_t steps() const { return steps_.size(); }
    std::size_t draws() const;

  private:
    std::vector<GlCommand> steps_;
    std::vector<RecordedVertex> vertices_;
    GLuint list_ = 0;
};

} // namespace ostrel::bench
