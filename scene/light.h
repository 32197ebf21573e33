// A light item of a scene, handed to one of OpenGL's fixed-function lights every frame.
#pragma once

#include "anim/envelope.h"
#include "anim/matrix4.h"
#include "anim/vector3.h"
#include "scene/item_kind.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ostrel {

struct Light {
    static constexpr std::uint8_t kPositional = 1;
    static constexpr std::uint8_t kDirectional = 2;

    std::string name;
    std::int32_t index = 0; // file order from 0; picks the OpenGL light and is what parent links name
    std::uint8_t type = kPositional;
    Vector3 color;
    Vector3 position;
    Matrix4 worldMatrix = Matrix4::Identity();
    Matrix4 localMatrix = Matrix4::Identity(); // translation to (x, y, -z)
    float intensity = 0.0f;
    float range = 0.0f;
    std::int32_t falloff = 0; // 0 none, 1 linear, 2 and 3 quadratic
    ItemRef parent;
    std::array<std::unique_ptr<Envelope>, 9> channels; // only x, y, z are evaluated

    ItemKind parentKind() const { return parent.kind(); }

    // Position at time t in frames and the translation it makes; without a position X channel
    // nothing changes.
    void EvaluateMotion(float t);
    // worldMatrix = localMatrix composed with the parent chain.
    void UpdateWorld();
    // Hands the light to its OpenGL light (index 0 to 6 select GL_LIGHT1 to GL_LIGHT7); lights past
    // the seventh have none and are skipped. Needs a current context; leaves the model-view changed.
    void apply() const;

    static constexpr int kOpenGLLights = 7;
};

// Lighting on with all eight OpenGL lights off, before a scene is played: its lights switch on what
// they use, and nothing another scene or the loading screen left on may shine into it.
void resetLights();

} // namespace ostrel
