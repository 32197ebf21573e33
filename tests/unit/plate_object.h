// The plate that drawing tests put in front of a camera: a flat rectangle of one colour with full
// diffuse, seen from both sides, so a scene that draws it unlit shows exactly that colour wherever
// it covers the picture. One writer for the suites and the end-to-end fixture programs alike.
#pragma once

#include "lightwave/lwo_writer.h"

#include <cstdint>
#include <vector>

namespace ostrel::test {

// The rectangle's edges in the x-y plane at depth z, in object units. The default is far larger than
// the view of a camera a few units in front of it.
struct PlateBounds {
    float left = -20.0f, right = 20.0f, bottom = -20.0f, top = 20.0f, z = 0.0f;
};

inline std::vector<std::uint8_t> plateObject(const Vector3& colour, const PlateBounds& at = {}) {
    lwo::SurfaceDesc paint;
    paint.name = "Paint";
    paint.color = colour;
    paint.values = {{"DIFF", 1.0f, 0}};
    paint.sidedness = 3;
    LwoWriter writer;
    writer.tags({"Paint"})
        .layer(0, "plate")
        .points({{at.left, at.bottom, at.z},
                 {at.right, at.bottom, at.z},
                 {at.right, at.top, at.z},
                 {at.left, at.top, at.z}})
        .triangles({{0, 1, 2}, {0, 2, 3}})
        .polygonTags({{0, 0}, {1, 0}})
        .surface(paint);
    return writer.finish();
}

} // namespace ostrel::test
