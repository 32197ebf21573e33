/*
 * Writes planar texture coordinates for the faces of one run into one of two per-face UV sets.
 * Each corner is projected along the layer's axis (0, 1 or 2) onto a box of the layer's size,
 * shifted by its center.
 */
#include "scene/planar_mapping.h"

#include "scene/object.h"
#include "scene/surface.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel {

void applyPlanarMapping(Object& object, const SurfaceRun& run, const TextureLayer& layer, std::uint32_t set) {
    // For any other axis or set, the faces keep their coordinates.
    if (layer.axis > 2 || set > 1)
        return;
    const Vector3& size = layer.size;
    // Half the size plus the center. With size.x 4 and center.x 1, hx is 3, so u = -((3 - x) / 4)
    // gives 0 at x = 3 and -1 at x = -1.
    const float hx = size.x * 0.5f + layer.center.x;
    const float hy = size.y * 0.5f + layer.center.y;
    const float hz = size.z * 0.5f + layer.center.z;
    // Only the pitch is used, and only on axis 2.
    const auto pitch = static_cast<double>(layer.rotation.y);
    const auto s = static_cast<float>(std::sin(pitch));
    const auto c = static_cast<float>(std::cos(pitch));

    const std::size_t total = object.sortedFaces.size();
    // Clamping to sortedFaces keeps a run that claims too many faces from reading past the end.
    const std::size_t end = std::min<std::size_t>(std::size_t{run.firstFace} + run.faceCount, total);
    for (std::size_t f = run.firstFace; f < end; ++f) {
        Face* face = object.sortedFaces[f];
        if (face == nullptr)
            continue;
        // Each set holds the three corners' u values first, then their three v values.
        std::array<float, 6>& uv = set == 0 ? face->layer1Uv : face->layer2Uv;
        for (std::size_t j = 0; j < 3; ++j) {
            const Vertex* vertex = face->vertex[j];
            // A null corner keeps whatever coordinates it had.
            if (vertex == nullptr)
                continue;
            const float x = vertex->x, y = vertex->y, z = vertex->z;
            float u = 0.0f, v = 0.0f;
            switch (layer.axis) {
            case 0:
                u = -((hz + z) / size.z);
                v = -((hy - y) / size.y);
                break;
            case 1:
                u = -((hx - x) / size.x);
                v = -((hz + z) / size.z);
                break;
            default:
                u = -((hx - x) / size.x);
                v = -(((hy - y) / size.y) * c + ((hz - z) / size.z) * s);
                break;
            }
            uv[j] = u;
            uv[3 + j] = v;
        }
    }
}

} // namespace ostrel
