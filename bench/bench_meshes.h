// Generated meshes for the benchmarks: a rippled grid whose triangles share their corners the way
// modelled surfaces do, with surfaces assigned in stripes so faces must be regrouped.
#pragma once

#include "scene/object.h"
#include "scene/surface.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace ostrel::bench {

// columns x rows cells, two triangles each, centred on the origin in the x-y plane, size 2 x 2.
inline void fillGrid(Object& object, std::uint32_t columns, std::uint32_t rows,
                     const std::vector<Surface*>& surfaces) {
    object.vertices.clear();
    object.faces.clear();
    object.vertices.reserve(std::size_t{columns + 1} * (rows + 1));
    for (std::uint32_t j = 0; j <= rows; ++j) {
        for (std::uint32_t i = 0; i <= columns; ++i) {
            Vertex v;
            v.x = 2.0f * static_cast<float>(i) / static_cast<float>(columns) - 1.0f;
            v.y = 2.0f * static_cast<float>(j) / static_cast<float>(rows) - 1.0f;
            v.z = 0.05f * static_cast<float>(std::sin(7.0 * v.x) * std::cos(5.0 * v.y));
            v.u = static_cast<float>(i) / static_cast<float>(columns);
            v.v = static_cast<float>(j) / static_cast<float>(rows);
            object.vertices.push_back(v);
        }
    }
    object.faces.reserve(std::size_t{columns} * rows * 2);
    for (std::uint32_t j = 0; j < rows; ++j) {
        for (std::uint32_t i = 0; i < columns; ++i) {
            const std::uint32_t a = j * (columns + 1) + i;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + columns + 1;
            const std::uint32_t d = c + 1;
            Surface* surface = surfaces[(i / 8 + j) % surfaces.size()];
            for (const auto& corners :
                 {std::array<std::uint32_t, 3>{a, c, b}, std::array<std::uint32_t, 3>{b, c, d}}) {
                Face face;
                face.index = corners;
                face.surface = surface;
                for (std::size_t k = 0; k < 3; ++k) {
                    face.layer1Uv[k] = object.vertices[corners[k]].u;
                    face.layer1Uv[3 + k] = object.vertices[corners[k]].v;
                }
                object.faces.push_back(face);
            }
        }
    }
}

} // namespace ostrel::bench
