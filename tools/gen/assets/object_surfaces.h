// Short ways to describe the show's surfaces and image layers, and the object writers split over
// the object files.
#pragma once

#include "lightwave/lwo_writer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ostrel::gen {

// LWO2 projection codes.
constexpr std::uint16_t kPlanar = 0;
constexpr std::uint16_t kUvMapped = 5;
constexpr std::uint16_t kAxisX = 0, kAxisY = 1, kAxisZ = 2;
constexpr std::uint16_t kOneSided = 1, kTwoSided = 3;

// The sky dome reaches this far below the horizon so that no gap shows under hills; the sky picture
// puts its horizon glow where the dome's texture coordinates meet the horizon.
constexpr float kSkyLowestDegrees = 12.0f;

// A surface with its colour and full diffuse (the engine starts surfaces at zero diffuse, which
// would draw them black). A smoothing angle of nullopt means flat shading.
inline lwo::SurfaceDesc makeSurface(std::string name, const Vector3& color, std::optional<float> smoothing,
                                    std::uint16_t sides = kOneSided) {
    lwo::SurfaceDesc surface;
    surface.name = std::move(name);
    surface.color = color;
    surface.values.push_back({"DIFF", 1.0f, 0});
    surface.smoothingAngle = smoothing;
    surface.sidedness = sides;
    return surface;
}

inline lwo::ImageBlockDesc makeImageLayer(std::uint32_t clip, std::uint16_t projection, std::uint16_t axis,
                                          const Vector3& size, std::string channel = "COLR") {
    lwo::ImageBlockDesc block;
    block.clip = clip;
    block.projection = projection;
    block.axis = axis;
    block.size.value = size;
    block.channel = std::move(channel);
    return block;
}

// The writers of the scenery objects (terrain, city, floor), called by writeObjects.
bool writeSceneryObjects(const std::filesystem::path& folder);
// The writers of the effects' objects (screen, lantern, leaf), called by writeObjects.
bool writeEffectObjects(const std::filesystem::path& folder);

} // namespace ostrel::gen
