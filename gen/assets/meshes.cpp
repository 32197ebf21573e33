/*
 * Holds the points and triangles of one LWO2 layer and writes them through LwoWriter. Builders add
 * points first and keep the returned indices. They then add triangles whose corners carry those
 * indices and texture coordinates, and addTriangle picks each winding from an outward direction.
 * writeLayer derives the bounding box and both texture maps from the stored triangles.
 * encodeObject wraps that single layer with clips and surfaces into a whole file.
 */
#include "gen/assets/meshes.h"

#include <algorithm>
#include <utility>

namespace ostrel::gen {

Vector3 add(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 sub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 scale(const Vector3& a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}

float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The index is the point's position in points_: it starts at 0 and rises by one per call, and
// corners refer to points by it.
std::uint32_t Mesh::addPoint(const Vector3& p) {
    points_.push_back(p);
    return static_cast<std::uint32_t>(points_.size() - 1);
}

void Mesh::addTriangle(Corner a, Corner b, Corner c, const Vector3& outward, std::uint16_t tag) {
    const Vector3& p0 = points_[a.point];
    // When the normal of the given order points against outward, swapping b and c reverses the
    // winding and so the normal. For example, points (0,0,0), (1,0,0) and (0,0,1) give
    // cross((-1,0,0),(0,0,-1)) = (0,-1,0). With outward (0,1,0) the dot is -1, so the triangle is
    // stored as a, c, b. A degenerate triangle has a zero dot and keeps its order.
    const Vector3 normal = Cross(sub(p0, points_[b.point]), sub(p0, points_[c.point]));
    if (dot(normal, outward) < 0.0f)
        std::swap(b, c);
    triangles_.push_back({{a, b, c}, tag});
}

void Mesh::addQuad(Corner a, Corner b, Corner c, Corner d, const Vector3& outward, std::uint16_t tag) {
    addTriangle(a, b, c, outward, tag);
    addTriangle(a, c, d, outward, tag);
}

void Mesh::writeLayer(LwoWriter& writer, const std::vector<std::string>& surfaceNames, bool withUvs) const {
    writer.tags(surfaceNames);
    writer.layer(0);
    writer.points(points_);
    // The box starts from the first point, so it is written only when there are points.
    if (!points_.empty()) {
        Vector3 low = points_[0], high = points_[0];
        for (const Vector3& p : points_) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        writer.boundingBox(low, high);
    }

    // A point's own coordinates are those of the first corner that uses it.
    std::vector<lwo::VertexUv> pointUvs;
    std::vector<bool> mapped(points_.size(), false);
    if (withUvs) {
        std::vector<lwo::VertexUv> byPoint(points_.size());
        // Triangles are walked in insertion order, so the earliest triangle touching a point sets
        // its entry. Points no corner uses stay unmapped and are left out of the per-point map.
        for (const Triangle& t : triangles_)
            for (const Corner& c : t.corners)
                if (!mapped[c.point]) {
                    mapped[c.point] = true;
                    byPoint[c.point] = {c.point, c.u, c.v};
                }
        for (std::size_t i = 0; i < byPoint.size(); ++i)
            if (mapped[i])
                pointUvs.push_back(byPoint[i]);
        writer.uvMap("UV", pointUvs);
    }

    std::vector<std::array<std::uint32_t, 3>> indices;
    std::vector<lwo::PolygonTag> tags;
    indices.reserve(triangles_.size());
    tags.reserve(triangles_.size());
    for (std::size_t f = 0; f < triangles_.size(); ++f) {
        const Triangle& t = triangles_[f];
        indices.push_back({t.corners[0].point, t.corners[1].point, t.corners[2].point});
        tags.push_back({static_cast<std::uint32_t>(f), t.tag});
    }
    writer.triangles(indices);
    writer.polygonTags(tags);

    if (withUvs) {
        // A corner whose coordinates differ from its point's entry goes to the per-face map with
        // its triangle index. For example, a point stored with u = 0 but used by a wrapping
        // triangle with u = 1 adds one seam entry for that triangle.
        std::vector<lwo::VertexUv> byPoint(points_.size());
        for (const lwo::VertexUv& uv : pointUvs)
            byPoint[uv.vertex] = uv;
        std::vector<lwo::FaceUv> seams;
        for (std::size_t f = 0; f < triangles_.size(); ++f)
            for (const Corner& c : triangles_[f].corners)
                if (c.u != byPoint[c.point].u || c.v != byPoint[c.point].v)
                    seams.push_back({c.point, static_cast<std::uint32_t>(f), c.u, c.v});
        if (!seams.empty())
            writer.faceUvMap("UV", seams);
    }
}

std::vector<std::uint8_t> encodeObject(const Mesh& mesh, bool withUvs,
                                       const std::vector<std::string>& clipImages,
                                       const std::vector<lwo::SurfaceDesc>& surfaces) {
    // The order of `surfaces` sets the tag list, and each triangle's tag is an index into it.
    LwoWriter writer;
    std::vector<std::string> names;
    for (const lwo::SurfaceDesc& surface : surfaces)
        names.push_back(surface.name);
    mesh.writeLayer(writer, names, withUvs);
    // Clips before the surfaces: an image block finds its clip among those already read.
    for (std::size_t i = 0; i < clipImages.size(); ++i)
        writer.clip(static_cast<std::uint32_t>(i + 1), clipImages[i]);
    for (const lwo::SurfaceDesc& surface : surfaces)
        writer.surface(surface);
    return writer.finish();
}

} // namespace ostrel::gen
