// What the script commands work on: the engine object, the mounted files, the flag word the main
// thread sets, and the slots and loading-screen state the commands fill.
#pragma once

#include "runtime/control_flags.h"
#include "scene/scene.h"
#include "script/music.h"
#include "textures/texture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ostrel {

class System;
class VFS;

constexpr std::size_t kSceneSlots = 64;
constexpr std::size_t kMusicSlots = 128;

struct ScriptContext {
    // A context makes itself its System's script while it lives, so the actors of the scenes it
    // loads find its music slots.
    explicit ScriptContext(System* system = nullptr, VFS* vfs = nullptr, const ControlFlags* flags = nullptr);
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    System* system = nullptr;
    VFS* vfs = nullptr;
    const ControlFlags* flags = nullptr;

    // Scene slots 0 to 63; each owns its Scene from LOAD to KILL or the end of the script.
    std::array<std::unique_ptr<Scene>, kSceneSlots> sceneSlots{};
    // Music slots 0 to 127. The demo never frees them: releasing the sound system frees every module.
    std::array<std::unique_ptr<Music>, kMusicSlots> musicSlots{};
    // The loading tune, made on first use and kept for the whole run.
    std::unique_ptr<Music> loadingMusic{};
    // Alive from LOADINGSTART to LOADINGEND, and only when the picture was decoded and uploaded.
    std::unique_ptr<Texture> loadingPicture{};
    // The music slot every music-volume actor steers: one number for all of them, overwritten by
    // each one's Parse, whatever scene it is in.
    std::int32_t musicVolumeSlot = 0;

    // Called once the script has ended, whatever its result, with the context still current.
    void freeSceneSlots();
};

} // namespace ostrel
