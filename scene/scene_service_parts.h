// Services with parts of their own, for scenes loaded outside the player: tools, tests, benchmarks and
// fuzz targets attach their scenes to one instead of making a whole System. The sound system opens
// nothing until its owner starts it (with no device, for actors that must be heard); the canvas and
// the rate are the compiled-in defaults until changed in services. Declared before the scenes that
// use it, so that it outlives them; its texture cache frees OpenGL names, so the context outlives it.
#pragma once

#include "anim/random_sequence.h"
#include "scene/scene_services.h"
#include "sound/sound.h"
#include "textures/texture_cache.h"

namespace ostrel {

struct SceneServiceParts {
    SceneServiceParts() {
        services.textureCache = &textureCache;
        services.sound = &sound;
        services.random = &random;
    }

    TextureCache textureCache;
    SoundSystem sound;
    RandomSequence random;
    SceneServices services;
};

} // namespace ostrel
