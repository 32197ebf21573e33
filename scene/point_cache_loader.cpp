#include "scene/point_cache_loader.h"

#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/byte_cursor.h"
#include "datafile/vfs.h"
#include "scene/object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

// Scene frames per second the cache's times are counted in: the demo clock's rate.
constexpr double kSceneFramesPerSecond = 30.0;

bool refuse(NoteListener& notes, Object& object, const char* why) {
    diagnose(notes, NoteSeverity::Refusal, {"mdd.refused"}, object.pointCache->fileName,
             "VXMOBJ(LoadMDD) - Point cache \"%s\" of %s is not used: %s",
             object.pointCache->fileName.c_str(), object.fileName.c_str(), why);
    object.pointCache.reset();
    return false;
}

} // namespace

bool LoadMDD(Object& object, const VFS& vfs, NoteListener& notes) {
    if (!object.pointCache)
        return false;
    PointCache& cache = *object.pointCache;
    // An empty name would match the first file of the datafile, whatever it is.
    if (cache.fileName.empty())
        return refuse(notes, object, "no file name");
    const VfsFile* file = vfs.Find(cache.fileName);
    if (file == nullptr || !file->loaded)
        return refuse(notes, object, "file not found");

    ByteCursor cursor(file->bytes());
    const std::uint32_t frameCount = cursor.u32be();
    const std::uint32_t pointCount = cursor.u32be();
    if (!cursor.ok())
        return refuse(notes, object, "file too short");
    if (frameCount < 2)
        return refuse(notes, object, "fewer than two frames");
    // Checked by division first: the product of two 32-bit counts can exceed 64 bits.
    const std::uint64_t frameBytes = 12 * std::uint64_t{pointCount};
    if ((frameBytes != 0 && frameCount > file->size / frameBytes) ||
        8 + 4 * std::uint64_t{frameCount} + frameBytes * frameCount > file->size)
        return refuse(notes, object, "file shorter than its frames and points");
    cursor.skip(4); // the first frame time: the cache is taken to start at 0
    const double length = std::trunc(static_cast<double>(cursor.f32be()) * kSceneFramesPerSecond);
    if (!(length >= 1.0) || length > std::numeric_limits<std::int32_t>::max())
        return refuse(notes, object, "frames closer than one scene frame apart");
    const std::uint64_t duration = (std::uint64_t{frameCount} - 1) * static_cast<std::uint64_t>(length);
    if (duration > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return refuse(notes, object, "cache too long");

    cursor.seek(8 + 4 * std::size_t{frameCount});
    cache.frameCount = frameCount;
    cache.pointCount = pointCount;
    cache.frameLength = static_cast<std::int32_t>(length);
    cache.duration = static_cast<std::int32_t>(duration);
    cache.positions.resize(std::size_t{frameCount} * pointCount * 3);
    for (float& value : cache.positions)
        value = cursor.f32be();
    object.flags |= Object::kDynamic;
    return true;
}

void applyPointCache(Object& object, float t) {
    if (!object.pointCache || object.pointCache->frameLength <= 0 || object.pointCache->frameCount < 2)
        return;
    const PointCache& cache = *object.pointCache;
    if (t < static_cast<float>(cache.startFrame))
        return;
    const float local = t - static_cast<float>(cache.startFrame);
    // Written so that a time that is not a number fails too: it must never become a frame number.
    if (!(local <= static_cast<float>(cache.duration)))
        return;
    const auto frameLength = static_cast<float>(cache.frameLength);
    const auto frame = std::min(static_cast<std::uint32_t>(local / frameLength), cache.frameCount - 1);
    const float fraction =
        static_cast<float>(std::fmod(static_cast<double>(local), static_cast<double>(cache.frameLength))) /
        frameLength;
    const std::uint32_t next = std::min(frame + 1, cache.frameCount - 1);
    const float* a = cache.positions.data() + std::size_t{frame} * cache.pointCount * 3;
    const float* b = cache.positions.data() + std::size_t{next} * cache.pointCount * 3;
    // Only as many vertices as both the cache and the render copy hold.
    const std::size_t count =
        std::min<std::size_t>({cache.pointCount, object.vertices.size(), object.renderVertices.size()});
    for (std::size_t i = 0; i < count; ++i) {
        Vertex& v = object.renderVertices[i];
        v.x = a[3 * i] + (b[3 * i] - a[3 * i]) * fraction;
        v.y = a[3 * i + 1] + (b[3 * i + 1] - a[3 * i + 1]) * fraction;
        v.z = a[3 * i + 2] + (b[3 * i + 2] - a[3 * i + 2]) * fraction;
    }
}

} // namespace ostrel
