#include "scene/mesh_geometry.h"

#include "scene/object.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace ostrel {

namespace {

// n = (p0 - p1) x (p0 - p2), normalised; zero for a face with a null corner.
Vector3 faceNormal(const Face& face) {
    if (face.vertex[0] == nullptr || face.vertex[1] == nullptr || face.vertex[2] == nullptr)
        return {};
    const Vertex& p0 = *face.vertex[0];
    const Vertex& p1 = *face.vertex[1];
    const Vertex& p2 = *face.vertex[2];
    const Vector3 a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    const Vector3 b{p0.x - p2.x, p0.y - p2.y, p0.z - p2.z};
    Vector3 n = Cross(a, b);
    n.Normalize();
    return n;
}

} // namespace

void computeNormals(Object& object) {
    const std::size_t count = object.vertices.size();
    std::vector<Vector3> sums(count);
    std::vector<std::uint32_t> uses(count, 0);
    // One pass over the faces links, computes and accumulates, so a large mesh is read once.
    // Accumulating in face order adds the same terms in the same order as a search over all faces
    // for every vertex would, so the sums match it to the bit.
    for (Face& face : object.faces) {
        for (std::size_t j = 0; j < 3; ++j)
            face.vertex[j] = face.index[j] < count ? &object.vertices[face.index[j]] : nullptr;
        face.normal = faceNormal(face);
        for (std::size_t j = 0; j < 3; ++j) {
            const std::uint32_t i = face.index[j];
            if (i >= count || (j > 0 && i == face.index[0]) || (j > 1 && i == face.index[1]))
                continue;
            sums[i].x = sums[i].x + face.normal.x;
            sums[i].y = sums[i].y + face.normal.y;
            sums[i].z = sums[i].z + face.normal.z;
            ++uses[i];
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Vector3 n = sums[i];
        if (uses[i] != 0) {
            const float k = 1.0f / static_cast<float>(uses[i]);
            n = {n.x * k, n.y * k, n.z * k};
        }
        n.Normalize();
        Vertex& v = object.vertices[i];
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
    }
}

void groupFacesBySurface(Object& object) {
    object.sortedFaces.clear();
    object.runs.clear();
    // Surfaces are ordered by their first use among the faces, and ties keep face order, so the
    // grouping (and so the drawing order) is the same on every run. Faces without a surface sort
    // last, so the runs of the others start at index 0 without gaps. A counting sort keeps this
    // linear in the number of faces. Neighbouring faces mostly share a surface, so the last lookup answers
    // most of them. Faces are read once here; the placing pass reads only their ranks.
    constexpr std::uint32_t kNoSurface = ~std::uint32_t{0};
    std::unordered_map<const Surface*, std::uint32_t> rankOf;
    std::vector<std::uint32_t> faceRank(object.faces.size());
    std::vector<std::size_t> next;
    std::vector<Surface*> surfaceOfRank;
    Surface* lastSurface = nullptr;
    std::uint32_t lastRank = 0;
    for (std::size_t i = 0; i < object.faces.size(); ++i) {
        Surface* surface = object.faces[i].surface;
        if (surface == nullptr) {
            faceRank[i] = kNoSurface;
            continue;
        }
        if (surface != lastSurface) {
            const auto [entry, added] =
                rankOf.try_emplace(surface, static_cast<std::uint32_t>(rankOf.size()));
            if (added) {
                next.push_back(0);
                surfaceOfRank.push_back(surface);
            }
            lastRank = entry->second;
            lastSurface = surface;
        }
        faceRank[i] = lastRank;
        ++next[lastRank];
    }
    // Counts become start positions, and each surface's faces one run; faces without a surface go
    // after all the others, in no run.
    object.runs.reserve(next.size());
    std::size_t position = 0;
    for (std::size_t rank = 0; rank < next.size(); ++rank) {
        object.runs.push_back(SurfaceRun{static_cast<std::uint32_t>(position),
                                         static_cast<std::uint32_t>(next[rank]), surfaceOfRank[rank]});
        position += std::exchange(next[rank], position);
    }
    std::size_t unsurfacedNext = position;
    object.sortedFaces.resize(object.faces.size());
    for (std::size_t i = 0; i < object.faces.size(); ++i) {
        const std::uint32_t rank = faceRank[i];
        object.sortedFaces[rank == kNoSurface ? unsurfacedNext++ : next[rank]++] = &object.faces[i];
    }
}

} // namespace ostrel
