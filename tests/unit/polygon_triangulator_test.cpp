// Ear clipping judged by geometry: the triangles of a polygon cover exactly its area in its plane and
// none reaches outside it, whatever the plane's tilt and the polygon's winding.
#include "lightwave/polygon_triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using Outcome = PolygonTriangulator::Outcome;
using Triangles = std::vector<std::array<std::uint32_t, 3>>;

// Points in the polygon's own plane; results are checked here in 2D, while the triangulator gets
// 3D corners from placed.
struct P2 {
    double x, y;
};

// Twice the signed area of triangle abc, positive when a, b and c run counter-clockwise: (0,0),
// (1,0), (0,1) give 1.
double cross(const P2& a, const P2& b, const P2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The shoelace sum: positive for a counter-clockwise polygon and negative for a clockwise one; the
// L-shape gives 3.
double signedArea(const std::vector<P2>& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const P2& a = polygon[i];
        const P2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

// Even-odd ray cast toward +x, with j trailing i round the polygon; the straddle test guards the
// division, since an edge that passes it has a.y different from b.y.
bool inside(const std::vector<P2>& polygon, const P2& p) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const P2& a = polygon[i];
        const P2& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Segments cross at a point inside both (touching at an end does not count).
bool crossProperly(const P2& a, const P2& b, const P2& c, const P2& d) {
    // The 1e-12 margins make collinear or end-touching segments count as not crossing.
    const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    return ((d1 > 1e-12 && d2 < -1e-12) || (d1 < -1e-12 && d2 > 1e-12)) &&
           ((d3 > 1e-12 && d4 < -1e-12) || (d3 < -1e-12 && d4 > 1e-12));
}

// The polygon drawn in a tilted plane far from the origin; lift adds a height along the plane's
// normal per corner, to make a polygon that is not planar.
std::vector<Vector3> placed(const std::vector<P2>& polygon, const std::vector<double>& lift = {}) {
    // Rotations keep lengths and angles, so the 2D areas and winding still hold in the tilted
    // plane, and the shift to (40, -25, 10) keeps it off the origin; lift becomes a step along the
    // plane's normal.
    const double a = 0.7;
    std::vector<Vector3> corners;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const double z = i < lift.size() ? lift[i] : 0.0;
        // Turned about x by a, then about z by 2a, then moved.
        const double y1 = polygon[i].y * std::cos(a) - z * std::sin(a);
        const double z1 = polygon[i].y * std::sin(a) + z * std::cos(a);
        const double x2 = polygon[i].x * std::cos(2 * a) - y1 * std::sin(2 * a);
        const double y2 = polygon[i].x * std::sin(2 * a) + y1 * std::cos(2 * a);
        corners.push_back(
            {static_cast<float>(x2 + 40.0), static_cast<float>(y2 - 25.0), static_cast<float>(z1 + 10.0)});
    }
    return corners;
}

std::vector<P2> star(int points) {
    std::vector<P2> polygon;
    // There are 2 × points corners, pi/points apart and counter-clockwise, alternating radius 3
    // and 1.2, so every second corner is reflex.
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = std::numbers::pi * i / points;
        const double radius = i % 2 == 0 ? 3.0 : 1.2;
        polygon.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return polygon;
}

std::vector<P2> reversed(std::vector<P2> polygon) {
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

TEST(PolygonTriangulatorTest, TrianglesCoverThePolygonAndStayInsideIt) {
    const std::vector<P2> lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const struct Case {
        std::string name;
        std::vector<P2> polygon;
        std::vector<double> lift;
        Outcome outcome;
    } cases[] = {
        {"convex quad", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {}, Outcome::Convex},
        {"L-shape", lShape, {}, Outcome::Concave},
        {"L-shape clockwise", reversed(lShape), {}, Outcome::Concave},
        {"star", star(5), {}, Outcome::Concave},
        {"comb",
         {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         {},
         Outcome::Concave},
        {"collinear points",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {1.5, 2}, {0, 2}, {0, 1}},
         {},
         Outcome::Convex},
        {"reflex corner beside collinear points",
         {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}},
         {},
         Outcome::Concave},
        {"non-planar quad", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0.2, -0.2, 0.2, -0.2}, Outcome::Convex},
        {"keyhole (a hole joined by a bridge)",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {1, 2}, {1, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 2}, {0, 2}},
         {},
         Outcome::Concave},
    };
    PolygonTriangulator triangulator;
    for (const Case& c : cases) {
        Triangles triangles;
        // Triangle indices refer to the input corners, so the checks read the 2D polygon at the
        // same indices.
        EXPECT_EQ(triangulator.split(placed(c.polygon, c.lift), triangles), c.outcome) << c.name;
        const double area = signedArea(c.polygon);
        double covered = 0.0;
        for (const auto& t : triangles) {
            const P2 &a = c.polygon[t[0]], &b = c.polygon[t[1]], &d = c.polygon[t[2]];
            const double twice = cross(a, b, d);
            // The polygon's winding, and no sliver.
            EXPECT_GT(twice / 2.0 / area, 1e-6) << c.name;
            covered += twice / 2.0;
            const P2 centroid{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3};
            // A centroid inside and no proper crossing keep each triangle within the polygon; the
            // keyhole's bridge edge is walked both ways, and touching it does not count as
            // crossing.
            EXPECT_TRUE(inside(c.polygon, centroid)) << c.name;
            for (std::size_t i = 0; i < c.polygon.size(); ++i) {
                const P2& e = c.polygon[i];
                const P2& f = c.polygon[(i + 1) % c.polygon.size()];
                EXPECT_FALSE(crossProperly(a, b, e, f) || crossProperly(b, d, e, f) ||
                             crossProperly(d, a, e, f))
                    << c.name << ": a triangle edge crosses polygon edge " << i;
            }
        }
        // With every triangle positive, a total that matches the polygon's area within a relative
        // 1e-9 catches a missing or duplicated triangle.
        EXPECT_NEAR(covered, area, 1e-9 * std::fabs(area)) << c.name;
    }
}

TEST(PolygonTriangulatorTest, ConvexPolygonBecomesTheFanFromItsFirstCorner) {
    PolygonTriangulator triangulator;
    Triangles triangles;
    triangulator.split(placed({{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}), triangles);
    // A convex pentagon gives (0, k, k + 1) for k from 1 to 3: three triangles.
    EXPECT_EQ(triangles, (Triangles{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
}

TEST(PolygonTriangulatorTest, PolygonsWithoutEarsOrPlaneAreFannedAndTooSmallOnesGiveNothing) {
    PolygonTriangulator triangulator;
    const struct {
        const char* name;
        std::vector<P2> polygon;
    } cases[] = {
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"all in one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        // The {9, 9, 9} entry shows that split appends to the list instead of clearing it.
        Triangles triangles{{9, 9, 9}};
        EXPECT_EQ(triangulator.split(placed(c.polygon), triangles), Outcome::Fan) << c.name;
        Triangles expected{{9, 9, 9}};
        // A fan over n corners adds n − 2 triangles (0, i, i + 1), even where they are degenerate
        // or cross.
        for (std::uint32_t i = 1; i + 1 < c.polygon.size(); ++i)
            expected.push_back({0, i, i + 1});
        EXPECT_EQ(triangles, expected) << c.name;
    }
    Triangles none;
    // Two corners make no triangle.
    triangulator.split(placed({{0, 0}, {1, 0}}), none);
    EXPECT_TRUE(none.empty());
}

// A band wound tightly round itself hides each next ear behind a whole turn of corners, so clipping
// it costs time in the cube of its corners; past the step budget the search gives up for the fan,
// while the same shape with fewer turns is still clipped.
TEST(PolygonTriangulatorTest, EarSearchPastItsBudgetFallsBackToTheFan) {
    // Half the corners trace an inner spiral of radius 1 + angle and the other half an outer
    // spiral 3 further out in reverse order, joining them into one band that winds turns times.
    const auto spiral = [](int corners, double turns) {
        std::vector<P2> polygon(static_cast<std::size_t>(corners));
        const int half = corners / 2;
        for (int i = 0; i < half; ++i) {
            const double angle = turns * 2 * std::numbers::pi * i / (half - 1);
            const double inner = 1 + angle, outer = inner + 3;
            polygon[static_cast<std::size_t>(i)] = {inner * std::cos(angle), inner * std::sin(angle)};
            polygon[static_cast<std::size_t>(corners - 1 - i)] = {outer * std::cos(angle),
                                                                  outer * std::sin(angle)};
        }
        return polygon;
    };
    PolygonTriangulator triangulator;
    Triangles loose;
    EXPECT_EQ(triangulator.split(placed(spiral(400, 3)), loose), Outcome::Concave);
    // A 400-corner polygon clipped in full gives 398 triangles.
    EXPECT_EQ(loose.size(), 398u);

    const std::vector<P2> tight = spiral(400, 16);
    Triangles triangles{{9, 9, 9}};
    // Sixteen turns exceed the budget: the outcome is Cut rather than Fan, yet the triangles are
    // the same fan from corner 0, appended after the sentinel.
    EXPECT_EQ(triangulator.split(placed(tight), triangles), Outcome::Cut);
    Triangles expected{{9, 9, 9}};
    for (std::uint32_t i = 1; i + 1 < tight.size(); ++i)
        expected.push_back({0, i, i + 1});
    EXPECT_EQ(triangles, expected);
}

} // namespace
} // namespace ostrel
