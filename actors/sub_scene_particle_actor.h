// ACTSPS: a whole second scene (the sub-scene) as a particle. Copies of it start scattered in a box
// around the null, drift away along their own random velocities until each axis reaches its limit,
// and run the sub-scene's object animation each with its own time offset, looping over the
// sub-scene's preview range. They are drawn after the main scene's meshes, through its camera and
// lights, from the start frame up to (not including) the end frame.
//
// The sub-scene is loaded and prepared inside the main scene's load, attached to the same services
// (and so to the same texture cache); only its objects' motion and opaque faces are used. Scatter,
// velocities and time offsets are drawn from the services' random sequence when the null's line is
// read.
#pragma once

#include "anim/vector3.h"
#include "scene/actor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class CopyPainter;
class Scene;
class VFS;

class SubSceneParticleActor : public Actor {
  public:
    struct Particle {
        Vector3 position; // offset from the null, in the null's (display-space) frame
        Vector3 offset;   // starting position
        Vector3 velocity; // units per 7000 steps of the actor's time scale
        float timeOffset = 0.0f;
        float sceneTime = 0.0f; // the sub-scene time of this copy in the latest frame
    };

    // More copies are refused rather than allocated.
    static constexpr std::uint32_t kMaxParticles = 100000;
    // Sub-scenes of sub-scenes: deeper ones are refused, as is a scene that would include itself.
    static constexpr std::uint32_t kMaxNesting = 8;

    // text: "FILE COUNT START END SPREADX SPREADY SPREADZ LIMITX LIMITY LIMITZ"; a missing number
    // stays 0. False, with no sub-scene and no copies, when FILE is missing or does not load, when
    // COUNT is above kMaxParticles, when the sub-scene would nest too deep or include itself, or when
    // its last preview frame is below 1 (its time would not loop).
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    // Moves every copy (a copy that reached its limit on an axis stays there), then draws them;
    // nothing before START, from END on, or without a sub-scene.
    void Advance(Object& item, float time) override;
    void Render(Object& item, float time) override;
    // Destroys the sub-scene and frees the copies.
    void Delete() override;

    const Scene* subScene() const { return subScene_.get(); }
    const std::vector<Particle>& particles() const { return particles_; }
    std::int32_t startFrame() const { return startFrame_; }
    std::int32_t endFrame() const { return endFrame_; }
    const Vector3& spread() const { return spread_; }
    const Vector3& limit() const { return limit_; }

  private:
    // Logs why, drops the sub-scene and the copies; false.
    bool refuse(const Scene& scene, const char* reason, const std::string& fileName);
    void fillParticles(Scene& scene);
    bool active(float time) const;
    void drawCopy(const Object& item, const Particle& particle, CopyPainter& painter);

    Scene* scene_ = nullptr;
    std::unique_ptr<Scene> subScene_;
    std::int32_t startFrame_ = 0;
    std::int32_t endFrame_ = 0;
    Vector3 spread_;
    Vector3 limit_;
    std::vector<Particle> particles_;
};

} // namespace ostrel
