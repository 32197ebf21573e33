/*
 * Prepares surfaces and objects once before playback. surfacePrecalc has to run on a surface
 * first, because mapRuns reads the kAnimated flag it sets when deciding kDynamic. ObjectPrecalc
 * builds links, normals and runs, copies vertices into renderVertices, maps texture coordinates,
 * loads the point cache and sets the flags that ask for display lists.
 */
#include "scene/mesh_precalc.h"

#include "scene/mesh_geometry.h"
#include "scene/object.h"
#include "scene/planar_mapping.h"
#include "scene/point_cache_loader.h"
#include "scene/surface.h"

#include <algorithm>
#include <new>

namespace ostrel {

namespace {

// True as soon as any of the three slots holds an envelope.
bool anyEnvelope(const std::array<std::unique_ptr<Envelope>, 3>& envelopes) {
    return std::any_of(envelopes.begin(), envelopes.end(), [](const auto& e) { return e != nullptr; });
}

// Planar coordinates of every run, and whether any layer or surface animates (kDynamic).
void mapRuns(Object& object) {
    for (const SurfaceRun& run : object.runs) {
        if (run.surface == nullptr)
            continue;
        const Surface& surface = *run.surface;
        const std::uint32_t layers = std::min(surface.layerCount, Surface::kMaxLayers);
        for (std::uint32_t m = 0; m < layers; ++m) {
            const TextureLayer* layer = surface.layers[m].get();
            if (layer == nullptr)
                continue;
            // Only the first two layers get coordinates, since applyPlanarMapping returns for sets
            // above 1.
            if (layer->projection == 0)
                applyPlanarMapping(object, run, *layer, m);
            // An envelope on the layer's center, rotation or size changes the mapping over time,
            // so the object has to be re-mapped each frame by updateDynamic.
            if (anyEnvelope(layer->centerEnvelopes) || anyEnvelope(layer->rotationEnvelopes) ||
                anyEnvelope(layer->sizeEnvelopes))
                object.flags |= Object::kDynamic;
        }
        if (surface.flags & Surface::kAnimated)
            object.flags |= Object::kDynamic;
    }
}

} // namespace

void surfacePrecalc(Surface& surface) {
    for (auto& layer : surface.layers)
        if (layer)
            layer->ordinal.reset();
    if (surface.transparencyEnvelope || surface.diffuseEnvelope || surface.luminosityEnvelope ||
        surface.specularEnvelope || surface.reflectionEnvelope || surface.translucencyEnvelope)
        surface.flags |= Surface::kAnimated;
}

bool ObjectPrecalc(Object& object, const VFS& vfs) {
    // A null item has no geometry to prepare; this is success, not failure.
    if (object.flags & Object::kNullItem)
        return true;
    // Any of the three steps can run out of memory. Clearing runs and sortedFaces afterwards
    // leaves nothing half-grouped to draw.
    try {
        computeNormals(object);
        groupFacesBySurface(object);
        // Static objects draw these base points as they are, while dynamic ones overwrite them
        // each frame.
        object.renderVertices = object.vertices;
    } catch (const std::bad_alloc&) {
        object.sortedFaces.clear();
        object.runs.clear();
        return false;
    }
    // The other layers of a multi-layer file: no motion, no matrices worth drawing with.
    if ((object.flags & Object::kPlaced) == 0)
        object.runs.clear();
    mapRuns(object);
    if (object.pointCache)
        LoadMDD(object, vfs);
    // All three requests are set whatever the object holds.
    object.flags |= Object::kCompileOpaque | Object::kCompileBlended | Object::kCompileCopies;
    return true;
}

} // namespace ostrel
