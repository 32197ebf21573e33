// One tracker module in the sound system, as the music commands, the loading screen and the
// module-playing actor hold it. A Music never frees its module on destruction: a module dropped
// without Free stays loaded until the sound system is released, and callers rely on that.
#pragma once

#include <cstdint>

namespace ostrel {

class SoundSystem;
struct VfsFile;

// Start position for SoundSystem::musicPlay: high word row, low word order, 16 bits each.
std::uint32_t musicPosition(std::int32_t low, std::int32_t high);
// Only the low 8 bits of the loop switch count: 256 plays once.
std::uint32_t musicPlayFlags(std::int32_t loopSwitch);

class Music {
  public:
    explicit Music(SoundSystem& sound) : sound_(&sound) {}

    // Always true: a module the sound system rejects leaves the handle 0, which every later call
    // accepts and ignores.
    bool Load(const VfsFile& file);
    // Restarts the whole output first, so music plays again after any Stop.
    void Play(std::int32_t low, std::int32_t high, std::int32_t loopSwitch);
    // Halts the whole output, every music and sample, not only this one.
    void Stop();
    void Free();
    // 0 to 100, linear; values outside are clamped.
    void setVolume(int volume);

    std::uint32_t handle() const { return handle_; }

  private:
    SoundSystem* sound_;
    std::uint32_t handle_ = 0;
};

} // namespace ostrel
