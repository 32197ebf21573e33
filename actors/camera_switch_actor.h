// ACTCAM: makes the camera numbered by the null's scale X (1 = the scene file's first camera) the
// scene's current one, after the meshes. PLAY sets its own camera before every frame, so only what
// reads the current camera between this actor and the next frame sees the switch.
#pragma once

#include "scene/actor.h"

#include <cstdint>
#include <string_view>

namespace ostrel {

class Scene;
class VFS;

class CameraSwitchActor : public Actor {
  public:
    // Reads no parameters. Always true.
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    // trunc(scale X) from 1 to the camera count selects that camera; any other number, nothing.
    void Advance(Object& item, float time) override;
    void Render(Object&, float) override {}
    void Delete() override {}

    // 0-based index of the camera chosen last; 0 until one is chosen.
    std::int32_t cameraIndex() const { return cameraIndex_; }

  private:
    std::int32_t cameraIndex_ = 0;
    Scene* scene_ = nullptr;
};

} // namespace ostrel
