// The camera switch, picture-in-picture and sub-scene particle actors, until they are built: each is
// attached to its null with its phase, reads nothing (Parse reports false) and does nothing.
#pragma once

#include "actors/actor.h"

#include <string_view>

namespace ostrel {

class Scene;
class VFS;

class PendingActor : public Actor {
  public:
    bool Parse(std::string_view, const VFS&, Scene&) { return false; }
    void Render(Object&, float) override {}
    void Delete() override {}
};

class CameraSwitchActor : public PendingActor {};
class PictureInPictureActor : public PendingActor {};
class SubSceneParticleActor : public PendingActor {};

} // namespace ostrel
