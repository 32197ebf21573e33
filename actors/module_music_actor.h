// ACTMOD: a tracker module of the scene's own, started at the first frame the scene is drawn and
// looped while it plays, its volume keyed on the null's scale X (1 = volume 40, 2.5 = full).
#pragma once

#include "scene/actor.h"
#include "scene/music.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ostrel {

class Scene;
class VFS;

class ModuleMusicActor : public Actor {
  public:
    // text: "FILE ORDER N N" (the last two are read and not used). False, leaving the actor silent,
    // when no file name is given or the datafile lacks it.
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    void Advance(Object& item, float time) override;
    void Render(Object&, float) override {}
    // Stops the whole output if the module was started, then frees it, as the music commands do.
    void Delete() override;

    // None when Parse found no module.
    const Music* music() const { return music_.get(); }

  private:
    std::unique_ptr<Music> music_;
    bool playing_ = false;
    std::int32_t order_ = 0;   // start position; its low 16 bits count
    float lastVolume_ = -2.0f; // never a channel value, so the first frame always sends one
};

} // namespace ostrel
