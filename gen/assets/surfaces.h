// Short ways to describe the surfaces and image layers of a generated object.
#pragma once

#include "lightwave/lwo_writer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::gen {

// LWO2 projection codes.
constexpr std::uint16_t kPlanar = 0;
constexpr std::uint16_t kUvMapped = 5;
constexpr std::uint16_t kAxisX = 0, kAxisY = 1, kAxisZ = 2;
constexpr std::uint16_t kOneSided = 1, kTwoSided = 3;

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

} // namespace ostrel::gen
