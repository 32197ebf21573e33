// An OpenGL context that needs no window system: the engine's real drawing for tests, tools and
// captures. Uses the same libGL as the player, so what it draws is what the window would show.
#pragma once

#include <memory>

namespace ostrel {

class DrawDeviceScope;
class Gles2Device;

// Desktop OpenGL draws through the OpenGL 1.1 back end; OpenGL ES 2 through the shader back end,
// which the context installs for its thread while it is current.
enum class ContextApi { DesktopGl, Gles2 };

class OffscreenContext {
  public:
    OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    ~OffscreenContext();

    // Creates a width x height RGB (no alpha), 24-bit depth context and makes it current on the
    // calling thread.
    bool create(int width, int height, ContextApi api = ContextApi::DesktopGl);
    void destroy();
    bool valid() const { return context_ != nullptr; }

  private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    std::unique_ptr<Gles2Device> device_;
    std::unique_ptr<DrawDeviceScope> deviceScope_;
};

} // namespace ostrel
