// The effect objects that null items of a scene carry. The scene lets each actor act once per
// frame, before or after its meshes are drawn; actors read the animated channels of their null.
#pragma once

#include <cstdint>

namespace ostrel {

struct Object;

enum class ActorPhase : std::uint8_t { None = 0, PreDraw = 1, PostDraw = 2 };

class Actor {
  public:
    virtual ~Actor() = default;
    // Never called by the engine; kept as the first operation of every actor.
    virtual void Create() {}
    // item: the null carrying the actor; time: the scene time in frames being drawn.
    virtual void Render(Object& item, float time) {
        (void)item;
        (void)time;
    }
    // Releases what the actor holds; called before the actor is destroyed with its scene.
    virtual void Delete() {}
};

} // namespace ostrel
