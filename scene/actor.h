// The effect objects that null items of a scene carry. The scene lets each actor act once per
// frame, before or after its meshes are drawn; actors read the animated channels of their null.
//
// Contract: an actor is built while its scene is read, its Parse given the rest of the null's line
// (each actor class has its own Parse(text, vfs, scene)); it stays attached whatever Parse
// returned. Every frame of a playing scene, drawn or skipped on the way to a later time, runs
// Advance once on the demo thread, with the context current: everything a later frame depends on (a
// sample fired, a volume sent, the camera switched, particles moved, a sprite run stepped, random
// numbers drawn, a picture copied into a texture) happens there. Render runs after it only in a
// drawn frame, and only draws, so a frame skipped leaves the actor exactly where a drawn one would;
// a frame drawn again (the last picture before a pause in the show) runs Render alone. Delete runs
// once, before the actor is destroyed with its scene, and releases what Parse took. Of the engine an
// actor reaches only what its scene was handed (Scene::services: textures, sound, random numbers,
// the script's music slots, the canvas).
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
    // item: the null carrying the actor; time: the scene time in frames. The state half of the
    // frame; an actor that only draws keeps this one.
    virtual void Advance(Object& item, float time);
    // The drawing half of the same frame, after Advance, or again alone for a frame drawn twice: no
    // state that a later frame reads may change here.
    virtual void Render(Object& item, float time);
    // A drawing nobody sees, made only to get the renderer ready for the scene (no Advance before
    // it): Render's drawing, leaving nothing that a later frame reads once EndUnseen has run.
    virtual void RenderUnseen(Object& item, float time) { Render(item, time); }
    // After the whole unseen frame has drawn, last drawn first: puts back what RenderUnseen had to
    // change so that the frame met the state the show's own frames will draw with.
    virtual void EndUnseen() {}
    virtual void Delete();

    // What the actor's Parse returned; the engine ignores it, tools report it.
    bool parsed = false;
};

// Truncation toward zero into 32 bits. Values beyond the range, and NaN, give INT32_MIN (what the
// processor's own conversion gives) instead of undefined behaviour.
std::int32_t truncToInt32(float value);

} // namespace ostrel
