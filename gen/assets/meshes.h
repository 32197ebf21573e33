// A triangle mesh being built for one LWO2 layer: points, triangles with their surface tag and
// optional texture coordinates per corner, and its encoding as an object file.
#pragma once

#include "anim/vector3.h"
#include "lightwave/lwo_writer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::gen {

struct Corner {
    std::uint32_t point = 0;
    float u = 0.0f, v = 0.0f;
};

class Mesh {
  public:
    std::uint32_t addPoint(const Vector3& p);

    // Adds the triangle with its corners ordered so that its front (the side the engine draws and
    // lights) faces `outward`: the engine's face normal cross(p0 - p1, p0 - p2) then points along
    // it. Choosing the order from a direction keeps every shape's winding right by construction.
    void addTriangle(Corner a, Corner b, Corner c, const Vector3& outward, std::uint16_t tag);
    // The quad a-b-c-d (corners in order around its edge) as two triangles.
    void addQuad(Corner a, Corner b, Corner c, Corner d, const Vector3& outward, std::uint16_t tag);

    const std::vector<Vector3>& points() const { return points_; }
    std::size_t triangleCount() const { return triangles_.size(); }

    // Every point moved by a function of its index and position; the triangles stay.
    template <typename Move> void movePoints(Move move) {
        for (std::size_t i = 0; i < points_.size(); ++i)
            points_[i] = move(i, points_[i]);
    }

    // The layer's chunks: tags, layer, points, bounding box, then (with texture coordinates) a
    // per-point map before the polygons, because the reader copies point coordinates into the faces
    // while it reads them, and a per-face map after them for the corners that differ from their
    // point's (seams where a wrapped texture starts over).
    void writeLayer(LwoWriter& writer, const std::vector<std::string>& surfaceNames, bool withUvs) const;

  private:
    struct Triangle {
        std::array<Corner, 3> corners;
        std::uint16_t tag = 0;
    };
    std::vector<Vector3> points_;
    std::vector<Triangle> triangles_;
};

// A whole object file: one layer, the image clips (numbered from 1 in order) and the surfaces.
std::vector<std::uint8_t> encodeObject(const Mesh& mesh, bool withUvs,
                                       const std::vector<std::string>& clipImages,
                                       const std::vector<lwo::SurfaceDesc>& surfaces);

// Vector helpers for the shape builders.
Vector3 add(const Vector3& a, const Vector3& b);
Vector3 sub(const Vector3& a, const Vector3& b);
Vector3 scale(const Vector3& a, float k);
float dot(const Vector3& a, const Vector3& b);

} // namespace ostrel::gen
