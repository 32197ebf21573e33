#include "scene/mesh_geometry.h"

#include "scene/object.h"

#include <unordered_map>
#include <vector>

namespace ostrel {

void linkFaces(Object& object) {
    const std::size_t count = object.vertices.size();
    for (Face& face : object.faces)
        for (std::size_t j = 0; j < 3; ++j)
            face.vertex[j] = face.index[j] < count ? &object.vertices[face.index[j]] : nullptr;
}

void computeFaceNormals(Object& object) {
    for (Face& face : object.faces) {
        if (face.vertex[0] == nullptr || face.vertex[1] == nullptr || face.vertex[2] == nullptr) {
            face.normal = {};
            continue;
        }
        const Vertex& p0 = *face.vertex[0];
        const Vertex& p1 = *face.vertex[1];
        const Vertex& p2 = *face.vertex[2];
        const Vector3 a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
        const Vector3 b{p0.x - p2.x, p0.y - p2.y, p0.z - p2.z};
        face.normal = Cross(a, b);
        face.normal.Normalize();
    }
}

void computeVertexNormals(Object& object) {
    const std::size_t count = object.vertices.size();
    // Accumulating in face order adds the same terms in the same order as a search over all faces
    // for every vertex would, so the sums match it to the bit.
    std::vector<Vector3> sums(count);
    std::vector<std::uint32_t> uses(count, 0);
    for (const Face& face : object.faces) {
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
    // linear in the number of faces.
    std::unordered_map<const Surface*, std::size_t> rankOf;
    std::vector<std::size_t> faceRank(object.faces.size());
    for (std::size_t i = 0; i < object.faces.size(); ++i) {
        const Surface* surface = object.faces[i].surface;
        if (surface != nullptr)
            faceRank[i] = rankOf.try_emplace(surface, rankOf.size()).first->second;
    }
    const std::size_t unsurfaced = rankOf.size();
    std::vector<std::size_t> next(unsurfaced + 2, 0);
    for (std::size_t i = 0; i < object.faces.size(); ++i) {
        if (object.faces[i].surface == nullptr)
            faceRank[i] = unsurfaced;
        ++next[faceRank[i] + 1];
    }
    for (std::size_t r = 1; r < next.size(); ++r)
        next[r] += next[r - 1];
    object.sortedFaces.resize(object.faces.size());
    for (std::size_t i = 0; i < object.faces.size(); ++i)
        object.sortedFaces[next[faceRank[i]]++] = &object.faces[i];

    std::size_t groups = 0;
    const Surface* current = nullptr;
    for (const Face* face : object.sortedFaces) {
        if (face->surface != nullptr && face->surface != current)
            ++groups;
        current = face->surface;
    }
    object.runs.reserve(groups);
    const auto total = static_cast<std::uint32_t>(object.sortedFaces.size());
    for (std::uint32_t first = 0; first < total;) {
        Surface* surface = object.sortedFaces[first]->surface;
        if (surface == nullptr)
            break;
        std::uint32_t end = first + 1;
        while (end < total && object.sortedFaces[end]->surface == surface)
            ++end;
        object.runs.push_back(SurfaceRun{first, end - first, surface});
        first = end;
    }
}

} // namespace ostrel
