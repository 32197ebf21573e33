// The effect objects that null items of a scene carry. The scene lets each actor act once per
// frame, before or after its meshes are drawn; actors read the animated channels of their null.
//
// Contract: an actor is built while its scene is read, its Parse given the rest of the null's line
// (each actor class has its own Parse(text, vfs, scene)); it stays attached whatever Parse
// returned. Render runs once per drawn frame on the demo thread with the context current; Delete
// runs once, before the actor is destroyed with its scene, and releases what Parse took. Of the
// engine an actor reaches only what its scene was handed (Scene::services: textures, sound, random
// numbers, the script's music slots, the canvas).
#pragma once

#include <cstdint>

namespace ostrel {

struct Object;

enum class ActorPhase : std::uint8_t { None = 0, PreDraw = 1, PostDraw = 2 };

class Actor {
  public:
    virtual ~Actor() = default;
    // Never called by the engine; every actor overrides Render and Delete, so the base versions only
    // report that something reached them.
    virtual void Create();
    // item: the null carrying the actor; time: the scene time in frames being drawn.
    virtual void Render(Object& item, float time);
    virtual void Delete();

    // What the actor's Parse returned; the engine ignores it, tools report it.
    bool parsed = false;
};

// Truncation toward zero into 32 bits. Values beyond the range, and NaN, give INT32_MIN (what the
// processor's own conversion gives) instead of undefined behaviour.
std::int32_t truncToInt32(float value);

} // namespace ostrel
