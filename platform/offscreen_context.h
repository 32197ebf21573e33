// An OpenGL context that needs no window system: the engine's real drawing for tests, tools and
// captures. Uses the same libGL as the player, so what it draws is what the window would show.
#pragma once

namespace ostrel {

class OffscreenContext {
  public:
    OffscreenContext() = default;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    ~OffscreenContext();

    // Creates a width x height RGB (no alpha), 24-bit depth context and makes it current on the
    // calling thread.
    bool create(int width, int height);
    void destroy();
    bool valid() const { return context_ != nullptr; }

  private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

} // namespace ostrel
