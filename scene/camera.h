// A camera item of a scene: animated from its channels, composed over its parents and applied as
// the projection a frame is drawn through.
#pragma once

#include "anim/envelope.h"
#include "anim/matrix4.h"
#include "anim/vector3.h"
#include "scene/canvas_layout.h"
#include "scene/item_kind.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ostrel {

struct Camera {
    std::int32_t itemNumber = 0; // camera number in file order, from 0
    Vector3 position;
    Vector3 rotation;                              // heading, pitch, bank (radians)
    Object* target = nullptr;                      // aimed at through its latest channel position
    Matrix4 viewMatrix = Matrix4::Identity();      // display space, the camera alone
    Matrix4 worldViewMatrix = Matrix4::Identity(); // composed over the parent chain
    float fieldOfView = 0.0f;                      // vertical, degrees
    float aspect = 0.0f;
    std::string name;
    ItemRef parent;
    std::array<std::unique_ptr<Envelope>, 6> channels; // x, y, z, heading, pitch, bank
    std::uint32_t viewportWidth = 0;
    std::uint32_t viewportHeight = 0;

    ItemKind parentKind() const { return parent.kind(); }

    // Fixes the field of view and the drawing area (the canvas's picture band) and sets the viewport,
    // which stays as set for the rest of the run. Needs a current context.
    void setup(const CanvasLayout& canvas);
    // Position (and, without a target, heading, pitch, bank) at time t in frames, and the view
    // matrix they make. Without a position X channel nothing changes. A target is aimed at through
    // OpenGL's look-at, so a current context is needed then.
    void EvaluateMotion(float t);
    // worldViewMatrix = viewMatrix composed with the parent chain.
    void UpdateWorld();
    // Loads the projection: the perspective times the view, so lighting happens in world space.
    void apply() const;

    static constexpr float kFieldOfView = 34.71f;
};

} // namespace ostrel
