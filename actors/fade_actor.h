// ACTFADE: covers the whole picture with one colour whose opacity is the null's position X
// (0 draws nothing, 1 is the pure colour; other values go to OpenGL as they are).
#pragma once

#include "scene/actor.h"

#include <cstdint>
#include <string_view>

namespace ostrel {

class Scene;
class VFS;

class FadeActor : public Actor {
  public:
    // text: "RED GREEN BLUE", each 0 to 255; a missing value stays 0. Always true.
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    void Render(Object& item, float time) override;
    void Delete() override {}

    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
};

} // namespace ostrel
