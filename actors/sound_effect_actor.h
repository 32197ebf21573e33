// ACTSFX: a sample fired when the null's scale Y is keyed down to -1 or below, at volume
// trunc(|scale X| * 50); moving scale Y back above -1 stops every voice of it and re-arms the trigger.
#pragma once

#include "scene/actor.h"

#include <cstdint>
#include <string_view>

namespace ostrel {

class Scene;
class SoundSystem;
class VFS;

class SoundEffectActor : public Actor {
  public:
    static constexpr int kMaxVoices = 16;

    // text: "FILE". False, leaving the actor silent, when no file is named, the datafile lacks it or
    // the sound system cannot decode it.
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    void Advance(Object& item, float time) override;
    void Render(Object&, float) override {}
    void Delete() override;

    std::uint32_t sample() const { return sample_; }

  private:
    SoundSystem* sound_ = nullptr;
    std::uint32_t sample_ = 0; // 0: none
    bool playing_ = false;     // fired and not yet re-armed
};

} // namespace ostrel
