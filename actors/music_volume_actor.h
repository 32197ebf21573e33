// ACTMVOL: the volume of a music the script loaded into one of its music slots, keyed on the null's
// scale X (signed: trunc(40 * x), so 1 = volume 40 and anything at or below 0 is silence). Which
// slot is one number shared by every ACTMVOL of the running script, set by the one parsed last.
#pragma once

#include "scene/actor.h"

#include <string_view>

namespace ostrel {

class Scene;
class VFS;

class MusicVolumeActor : public Actor {
  public:
    // text: "SLOT". Overwrites the shared slot number when one is given; always true.
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    // Nothing changes while the scene has no music slots (no script runs), or the shared slot is
    // outside 0 to 127 or empty.
    void Advance(Object& item, float time) override;
    void Render(Object&, float) override {}
    void Delete() override {}

  private:
    float lastVolume_ = -2.0f; // channel value last sent
};

} // namespace ostrel
