// A copy of the picture just drawn, kept while the player is paused: after a swap the back buffer
// holds nothing dependable, so a window that must be redrawn (uncovered, resized) is given this copy.
// Requires the context to be current on the calling thread.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

class HeldPicture {
  public:
    // Reads width x height pixels from the framebuffer being drawn into.
    void take(int width, int height);
    // Draws the copy back over the whole canvas, leaving the GL state as it was.
    void draw() const;
    bool empty() const { return pixels_.empty(); }
    void clear() { pixels_.clear(); }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace ostrel
