// Any bytes as an MDD point cache, mounted beside a small valid object whose scene line names it:
// preparing the object must neither crash nor read outside the file, a cache it keeps must hold
// every frame's positions, and deforming the object at any time must stay inside the cache and the
// object's vertices.
#include "datafile/vfs.h"
#include "fuzz_mount.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lwo_writer.h"
#include "scene/mesh_precalc.h"
#include "scene/object.h"
#include "scene/point_cache.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Four points, two triangles: fewer points than most caches claim, so both sides of the
// point-count mismatch are reached.
std::vector<std::uint8_t> objectFile() {
    ostrel::LwoWriter writer;
    writer.layer(0);
    writer.points({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}});
    writer.triangles({{0, 1, 2}, {1, 3, 2}});
    return writer.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ostrel::SceneServiceParts parts;
    static const std::vector<std::uint8_t> object = objectFile();

    ostrel::VFS vfs;
    if (!ostrel::fuzz::mountMembers(
            vfs, {{"quad.lwo", object}, {"wave.mdd", std::vector<std::uint8_t>(data, data + size)}}))
        return 0;
    ostrel::Scene scene;
    scene.services = &parts.services;
    if (!ostrel::LwoReader::Load(vfs.Find("quad.lwo"), &scene) || scene.objects.empty())
        __builtin_trap(); // the object is valid; only the cache comes from the input
    ostrel::Object& target = *scene.objects.front();
    target.flags |= ostrel::Object::kPlaced;
    target.pointCache = std::make_unique<ostrel::PointCache>();
    target.pointCache->fileName = "wave.mdd";
    // The start frame comes from the scene line; take it from the input's last byte.
    target.pointCache->startFrame = size > 0 ? static_cast<std::int8_t>(data[size - 1]) : 0;
    ostrel::ObjectPrecalc(target, vfs);
    if (!target.pointCache)
        return 0;

    const ostrel::PointCache& cache = *target.pointCache;
    if (cache.positions.size() != std::size_t{cache.frameCount} * cache.pointCount * 3 ||
        cache.frameCount < 2 || cache.frameLength < 1)
        __builtin_trap();
    const float start = static_cast<float>(cache.startFrame);
    const float span = static_cast<float>(cache.duration);
    for (float t : {start - 1.0f, start, start + 0.5f, start + span / 3.0f, start + span, start + span + 1.0f,
                    -1e30f, 1e30f, std::nanf("")})
        ostrel::updateDynamic(target, t);
    return 0;
}
