// What the script commands work on: the engine as the script's host offers it, the mounted files,
// the flag word the main thread sets, and the slots and loading-screen state the commands fill.
#pragma once

#include "anim/random_sequence.h"
#include "base/control_flags.h"
#include "scene/music.h"
#include "scene/music_slots.h"
#include "scene/scene.h"
#include "scene/scene_services.h"
#include "script/script_host.h"
#include "textures/texture.h"

#include <array>
#include <cstddef>
#include <memory>

namespace ostrel {

class VFS;

constexpr std::size_t kSceneSlots = 64;

struct ScriptContext {
    explicit ScriptContext(ScriptHost* host = nullptr, VFS* vfs = nullptr,
                           const ControlFlags* flags = nullptr)
        : host(host), vfs(vfs), flags(flags) {}
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    ScriptHost* host = nullptr;
    VFS* vfs = nullptr;
    const ControlFlags* flags = nullptr;

    // The music slots, owned here and handed to every scene the script loads.
    MusicSlots musicSlots;
    // The particle actors' random numbers, from the sequence's start in every run of the script (a
    // jump, a loop's pass, a reload's run), as at the show's start: the same copies every time.
    RandomSequence random;
    // What every scene in the slots is attached to: the host's services, taken again at each LOAD,
    // with this script's music slots and random sequence. Declared before the slots, so that it
    // outlives their scenes.
    SceneServices sceneServices;
    // Scene slots 0 to 63; each owns its Scene from LOAD to KILL or the end of the script.
    std::array<std::unique_ptr<Scene>, kSceneSlots> sceneSlots{};
    // The loading tune, made on first use and kept for the whole run.
    std::unique_ptr<Music> loadingMusic{};
    // Alive from LOADINGSTART to LOADINGEND, and only when the picture was decoded and uploaded.
    std::unique_ptr<Texture> loadingPicture{};

    // Called once the script has ended, whatever its result, with the context still current.
    void freeSceneSlots();
};

} // namespace ostrel
