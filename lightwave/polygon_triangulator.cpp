#include "lightwave/polygon_triangulator.h"

#include <cmath>
#include <limits>

namespace ostrel {

namespace {

// Positions are floats: each carries a rounding of up to half a unit in the last place of its
// largest coordinate. A corner closer than this many such units to the line through its neighbours
// counts as straight, since its side of the line is rounding, not shape.
constexpr double kRoundingUnits = 16.0;
// A corner stuck between ears is dropped without a triangle when it is this much closer still:
// the sliver it spans has no area worth drawing. Farther out the polygon crosses itself.
constexpr double kDroppableUnits = 1024.0;

struct Vec {
    double x, y, z;
};

Vec operator-(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec unit(const Vec& a) {
    const double length = std::sqrt(dot(a, a));
    return {a.x / length, a.y / length, a.z / length};
}
Vec widen(const Vector3& v) {
    return {v.x, v.y, v.z};
}

} // namespace

PolygonTriangulator::Outcome
PolygonTriangulator::split(std::span<const Vector3> corners,
                           std::vector<std::array<std::uint32_t, 3>>& triangles) {
    const std::size_t count = corners.size();
    if (count < 3)
        return Outcome::Convex;
    if (count == 3) {
        triangles.push_back({0, 1, 2});
        return Outcome::Convex;
    }

    // Newell's normal: twice the polygon's area projected on each axis plane, exact for planar
    // polygons and the best-fit plane's normal for the others.
    Vec normal{0.0, 0.0, 0.0};
    Vec low = widen(corners[0]), high = low;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec c = widen(corners[i]);
        const Vec d = widen(corners[(i + 1) % count]);
        normal.x += (c.y - d.y) * (c.z + d.z);
        normal.y += (c.z - d.z) * (c.x + d.x);
        normal.z += (c.x - d.x) * (c.y + d.y);
        low = {std::fmin(low.x, c.x), std::fmin(low.y, c.y), std::fmin(low.z, c.z)};
        high = {std::fmax(high.x, c.x), std::fmax(high.y, c.y), std::fmax(high.z, c.z)};
    }
    const Vec extent = high - low;
    const double size = std::fmax(extent.x, std::fmax(extent.y, extent.z));
    const double magnitude = std::fmax(std::fmax(std::fabs(low.x), std::fabs(high.x)),
                                       std::fmax(std::fmax(std::fabs(low.y), std::fabs(high.y)),
                                                 std::fmax(std::fabs(low.z), std::fabs(high.z))));
    noise_ = kRoundingUnits * std::numeric_limits<float>::epsilon() * magnitude;
    const double length = std::sqrt(dot(normal, normal));
    // Twice the area against the area that rounding alone can make along the outline.
    if (!std::isfinite(length) || !(length > noise_ * size * static_cast<double>(count))) {
        fan(count, triangles);
        return Outcome::Fan;
    }

    // A plane basis (u, v) with u x v along the normal: the corners turn anticlockwise in it.
    const Vec n = unit(normal);
    const Vec axis = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z) ? Vec{1.0, 0.0, 0.0}
                     : std::fabs(n.y) <= std::fabs(n.z)                                   ? Vec{0.0, 1.0, 0.0}
                                                        : Vec{0.0, 0.0, 1.0};
    const double along = dot(axis, n);
    const Vec u = unit({axis.x - n.x * along, axis.y - n.y * along, axis.z - n.z * along});
    const Vec v = cross(n, u);
    const Vec origin = widen(corners[0]);
    points_.resize(count);
    next_.resize(count);
    prev_.resize(count);
    convex_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec p = widen(corners[i]) - origin;
        points_[i] = {dot(p, u), dot(p, v)};
        next_[i] = static_cast<std::uint32_t>((i + 1) % count);
        prev_[i] = static_cast<std::uint32_t>((i + count - 1) % count);
    }
    Outcome outcome = Outcome::Convex;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double height = turn(prev_[i], i, next_[i]);
        convex_[i] = height > noise_;
        if (height < -noise_)
            outcome = Outcome::Concave;
    }

    const std::size_t first = triangles.size();
    std::size_t remaining = count;
    // Starting at the second corner makes a convex polygon the fan from its first corner.
    std::uint32_t corner = 1;
    std::size_t misses = 0;
    steps_ = 0;
    const std::size_t budget = kStepsPerSquaredCorner * count * count;
    while (remaining > 3) {
        if (++steps_ > budget) {
            triangles.resize(first);
            fan(count, triangles);
            return Outcome::Cut;
        }
        if (isEar(corner)) {
            const std::uint32_t before = prev_[corner], after = next_[corner];
            triangles.push_back({before, corner, after});
            next_[before] = after;
            prev_[after] = before;
            --remaining;
            convex_[before] = turn(prev_[before], before, after) > noise_;
            convex_[after] = turn(before, after, next_[after]) > noise_;
            corner = after;
            misses = 0;
            continue;
        }
        corner = next_[corner];
        if (++misses <= remaining)
            continue;
        // A full round without an ear: drop the straightest corner if it is straight enough,
        // otherwise the polygon crosses itself.
        std::uint32_t straightest = corner;
        double best = std::numeric_limits<double>::infinity();
        steps_ += remaining;
        for (std::size_t k = 0; k < remaining; ++k, corner = next_[corner]) {
            const double height = std::fabs(turn(prev_[corner], corner, next_[corner]));
            if (height < best) {
                best = height;
                straightest = corner;
            }
        }
        if (!(best <= noise_ / kRoundingUnits * kDroppableUnits)) {
            triangles.resize(first);
            fan(count, triangles);
            return Outcome::Fan;
        }
        const std::uint32_t before = prev_[straightest], after = next_[straightest];
        next_[before] = after;
        prev_[after] = before;
        --remaining;
        convex_[before] = turn(prev_[before], before, after) > noise_;
        convex_[after] = turn(before, after, next_[after]) > noise_;
        corner = after;
        misses = 0;
    }
    const std::uint32_t before = prev_[corner], after = next_[corner];
    if (std::fabs(turn(before, corner, after)) > noise_)
        triangles.push_back({before, corner, after});
    return outcome;
}

double PolygonTriangulator::turn(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
    const double acx = points_[c].x - points_[a].x, acy = points_[c].y - points_[a].y;
    const double chord = std::sqrt(acx * acx + acy * acy);
    const double twiceArea = (points_[b].x - points_[a].x) * (points_[c].y - points_[b].y) -
                             (points_[b].y - points_[a].y) * (points_[c].x - points_[b].x);
    // Corners on top of each other make no turn.
    if (!(chord > 0.0))
        return 0.0;
    return twiceArea / chord;
}

bool PolygonTriangulator::isEar(std::uint32_t corner) {
    if (!convex_[corner])
        return false;
    const std::uint32_t ia = prev_[corner], ic = next_[corner];
    const Point a = points_[ia], b = points_[corner], c = points_[ic];
    const auto side = [](const Point& p, const Point& q, const Point& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const auto same = [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; };
    // Only corners that do not turn outwards can reach into an ear of a simple polygon; one on the
    // ear's border blocks it too, as cutting there would pinch the polygon.
    for (std::uint32_t j = next_[ic]; j != ia; j = next_[j]) {
        ++steps_;
        if (convex_[j])
            continue;
        const Point p = points_[j];
        if (same(p, a) || same(p, b) || same(p, c))
            continue;
        if (side(a, b, p) >= 0.0 && side(b, c, p) >= 0.0 && side(c, a, p) >= 0.0)
            return false;
    }
    return true;
}

void PolygonTriangulator::fan(std::size_t count, std::vector<std::array<std::uint32_t, 3>>& triangles) {
    for (std::uint32_t i = 1; i + 1 < count; ++i)
        triangles.push_back({0, i, i + 1});
}

} // namespace ostrel
