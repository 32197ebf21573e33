// What the script commands work on: the engine object, the mounted files, the flag word the main
// thread sets, and the slots and loading-screen state the commands fill.
#pragma once

#include "runtime/control_flags.h"
#include "scene/scene.h"
#include "script/music.h"
#include "textures/texture.h"

#include <array>
#include <cstddef>
#include <memory>

namespace ostrel {

class System;
class VFS;

constexpr std::size_t kSceneSlots = 64;
constexpr std::size_t kMusicSlots = 128;

struct ScriptContext {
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

    // Called once the script has ended, whatever its result, with the context still current.
    void freeSceneSlots();
};

} // namespace ostrel
