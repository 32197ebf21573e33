/*
 * Refreshes a dynamic object for one frame. Planar texture coordinates are recomputed from each
 * run's surface layers, the base vertices are blended towards the morph target into
 * renderVertices, and then the point cache is applied. The mapping reads the faces' corners, which
 * point into vertices and not into the blended renderVertices.
 */
#include "scene/mesh_precalc.h"

#include "scene/object.h"
#include "scene/planar_mapping.h"
#include "scene/point_cache_loader.h"
#include "scene/surface.h"

#include <algorithm>

namespace ostrel {

namespace {

// Positions and normals follow r = a + k(b - a), so k = 0 gives the object's own points and k = 1
// the target's. For example a.x = 2, b.x = 6 and k = 0.25 give 3.
void morph(Object& object, float t) {
    const Object* target = object.morphTarget;
    // The target is indexed with the object's vertex indices, so a shorter target would be read
    // past its end.
    if (target == nullptr || target->vertices.size() < object.vertices.size())
        return;
    if (const auto& amount = object.channels[Object::kMorphChannel])
        object.morphAmount = amount->Evaluate(t);
    const float k = object.morphAmount;
    // Capping at renderVertices keeps the writes inside it if it is shorter than vertices.
    const std::size_t count = std::min(object.vertices.size(), object.renderVertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& a = object.vertices[i];
        const Vertex& b = target->vertices[i];
        Vertex& r = object.renderVertices[i];
        r.x = a.x + k * (b.x - a.x);
        r.y = a.y + k * (b.y - a.y);
        r.z = a.z + k * (b.z - a.z);
        r.nx = a.nx + k * (b.nx - a.nx);
        r.ny = a.ny + k * (b.ny - a.ny);
        r.nz = a.nz + k * (b.nz - a.nz);
    }
}

} // namespace

void updateDynamic(Object& object, float t) {
    if (object.flags & Object::kNullItem)
        return;
    for (const SurfaceRun& run : object.runs) {
        if (run.surface == nullptr)
            continue;
        // The cap keeps layers[m] inside the fixed layer array whatever layerCount claims.
        const std::uint32_t layers = std::min(run.surface->layerCount, Surface::kMaxLayers);
        for (std::uint32_t m = 0; m < layers; ++m) {
            const TextureLayer* layer = run.surface->layers[m].get();
            // Projection 0 is the planar case. m is passed as the UV set, and applyPlanarMapping
            // ignores sets above 1.
            if (layer != nullptr && layer->projection == 0)
                applyPlanarMapping(object, run, *layer, m);
        }
    }
    morph(object, t);
    applyPointCache(object, t);
}

} // namespace ostrel
