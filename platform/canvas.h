// Keeps the engine drawing into a picture of exactly the configured size even when the window
// system gave the window another size (a fixed-mode X server, a compositor, a scaled screen): then
// the engine draws into a framebuffer object that is scaled into the window, aspect kept, at swap.
// Requires the context to be current on the calling thread.
#pragma once

namespace ostrel {

class Canvas {
  public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Chooses direct drawing or the framebuffer object for this window size.
    void fit(int canvasWidth, int canvasHeight, int windowWidth, int windowHeight);
    // Copies the framebuffer object into the window just before the buffers are swapped.
    void presentBeforeSwap();
    // Binds the framebuffer object again after the swap.
    void resumeAfterSwap();
    void release();

    bool offscreen() const { return framebuffer_ != 0; }

  private:
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};

} // namespace ostrel
