// Splits one polygon of an object file into triangles by ear clipping in the polygon's best-fit plane
// (its Newell normal), so concave polygons are cut along diagonals that stay inside them. Triangles
// keep the polygon's winding and use only its own corners; a convex polygon becomes the fan from its
// first corner. The search for ears is bounded (kStepsPerSquaredCorner steps for each squared corner
// count), so no polygon costs more than quadratic time. Reused across polygons, so splitting
// allocates only while it meets larger ones.
#pragma once

#include "anim/vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

class PolygonTriangulator {
  public:
    enum class Outcome {
        Convex,  // no corner turns inwards
        Concave, // at least one corner turns inwards; ears clipped around it
        Fan,     // no ear to clip (self-intersecting, or no plane: all corners on one line): a fan
        Cut,     // the ear search ran out of steps before the last ear: a fan as well
    };

    // An ordinary polygon takes up to about n*n/2 steps of corner tests; only a shape that hides
    // its ears behind corners again and again needs more than this many times n*n.
    static constexpr std::size_t kStepsPerSquaredCorner = 4;

    // Appends the triangles of the polygon with these corners, as corner positions (0 .. n-1) in
    // the polygon's order. Fewer than three corners give no triangle.
    Outcome split(std::span<const Vector3> corners, std::vector<std::array<std::uint32_t, 3>>& triangles);

  private:
    struct Point {
        double x = 0.0, y = 0.0;
    };
    // How far b stands from the line a-c, positive when the corner turns anticlockwise.
    double turn(std::uint32_t a, std::uint32_t b, std::uint32_t c) const;
    // Counts its corner tests into steps_.
    bool isEar(std::uint32_t corner);
    static void fan(std::size_t count, std::vector<std::array<std::uint32_t, 3>>& triangles);

    std::vector<Point> points_; // corners in the plane, turning anticlockwise about the normal
    std::vector<std::uint32_t> next_, prev_;
    std::vector<std::uint8_t> convex_;
    double noise_ = 0.0; // distance from a line below which a corner counts as straight
    std::size_t steps_ = 0;
};

} // namespace ostrel
