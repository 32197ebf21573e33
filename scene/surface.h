// Material records of the objects of a scene: surfaces and their image layers.
#pragma once

#include "anim/envelope.h"
#include "anim/vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

class Texture;

struct TextureLayer {
    Texture* texture = nullptr; // owned by the texture cache; none until resolved
    // Image file waiting for the texture cache; cleared once resolved. None and empty differ.
    std::optional<std::string> imageName;
    std::optional<std::string> ordinal; // the block's ordinal string; dropped when prepared
    Vector3 center;
    Vector3 rotation; // heading, pitch, bank of the projection (radians)
    Vector3 size;
    std::array<std::unique_ptr<Envelope>, 3> centerEnvelopes;
    std::array<std::unique_ptr<Envelope>, 3> rotationEnvelopes;
    std::array<std::unique_ptr<Envelope>, 3> sizeEnvelopes;
    std::uint8_t projection = 0; // 0 planar; otherwise coordinates come from the object's maps
    std::uint8_t axis = 0;       // 0 X, 1 Y, 2 Z
    std::uint8_t channel = 0;    // 1 colour, 2 transparency
};

struct Surface {
    static constexpr std::uint8_t kDoubleSided = 2;
    static constexpr std::uint8_t kAnimated = 4;
    static constexpr std::uint32_t kMaxLayers = 2;

    std::optional<std::string> name; // none for a surface that no face uses
    std::uint32_t tagIndex = 0;
    std::uint8_t flags = 0;
    Vector3 color; // r, g, b
    float diffuse = 0.0f;
    float luminosity = 0.0f;
    float specular = 0.0f;
    float reflection = 0.0f;
    float transparency = 0.0f;
    float translucency = 0.0f;
    float smoothingAngle = 0.0f; // radians; above 0 selects smooth shading
    std::unique_ptr<Envelope> transparencyEnvelope;
    std::unique_ptr<Envelope> diffuseEnvelope;
    std::unique_ptr<Envelope> luminosityEnvelope;
    std::unique_ptr<Envelope> specularEnvelope;
    std::unique_ptr<Envelope> reflectionEnvelope;
    std::unique_ptr<Envelope> translucencyEnvelope;
    std::array<std::unique_ptr<TextureLayer>, kMaxLayers> layers;
    std::uint32_t layerCount = 0;

    // Attaches a new layer; none when the surface already has two.
    TextureLayer* addLayer();
};

} // namespace ostrel
