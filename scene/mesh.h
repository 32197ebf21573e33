// The geometry records of an object layer.
#pragma once

#include "anim/vector3.h"

#include <array>
#include <cstdint>

namespace ostrel {

struct Surface;

struct Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;    // LightWave coordinates
    float nx = 0.0f, ny = 0.0f, nz = 0.0f; // vertex normal, computed when the object is prepared
    float u = 0.0f, v = 0.0f;              // texture coordinates of the first layer
};

// One triangle.
struct Face {
    // Into the owning object's vertices; filled when the object is prepared.
    std::array<Vertex*, 3> vertex{};
    Vector3 normal;
    std::array<std::uint32_t, 3> index{};
    // u of the three corners, then v of the three corners, for texture layers one and two.
    std::array<float, 6> layer1Uv{};
    std::array<float, 6> layer2Uv{};
    Surface* surface = nullptr;
};

// Consecutive faces, in surface order, that share a surface.
struct SurfaceRun {
    std::uint32_t firstFace = 0; // index into the object's sortedFaces
    std::uint32_t faceCount = 0;
    Surface* surface = nullptr;
};

} // namespace ostrel
