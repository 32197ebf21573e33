/*
 * Appends primitive shapes to a Mesh: a pole-capped sphere, a subdivided icosahedron, a torus, a
 * lidded cylinder, an inward-facing dome and a grid placed by a callback. Each shape notes where
 * its points start, adds all its points, and then adds triangles and quads by index from there, so
 * several shapes can share one mesh. Every face goes in with a tag and a direction vector. That
 * vector is usually the face's centroid relative to the shape's centre, a fixed axis, or for the
 * dome the reverse. Torus, dome and grid faces also carry texture coordinates in their corners.
 */
#include "gen/assets/mesh_shapes.h"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace ostrel::gen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Vector3 unit(Vector3 v) {
    v.Normalize();
    return v;
}

// Reads points that are already in the mesh, which is why every shape adds its faces only after
// all of its points.
Vector3 centroid(const Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& p = mesh.points();
    return scale(add(add(p[a], p[b]), p[c]), 1.0f / 3.0f);
}

} // namespace

void addSphere(Mesh& mesh, int columns, int rows, float radius, std::uint16_t tag) {
    const std::uint32_t top = mesh.addPoint({0.0f, radius, 0.0f});
    // Relies on each addPoint returning the next index: the top pole comes first, then rows - 1
    // rings of columns points, then the bottom pole.
    const std::uint32_t first = top + 1;
    for (int j = 1; j < rows; ++j) {
        // The polar angle goes from 0 at the top to pi at the bottom, and j skips both ends. With
        // rows 4, the rings sit at 45, 90 and 135 degrees.
        const float polar = kPi * static_cast<float>(j) / static_cast<float>(rows);
        for (int i = 0; i < columns; ++i) {
            const float azimuth = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(columns);
            mesh.addPoint({radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                           radius * std::sin(polar) * std::sin(azimuth)});
        }
    }
    const std::uint32_t bottom = mesh.addPoint({0.0f, -radius, 0.0f});
    const auto at = [&](int ring, int i) {
        // i % columns maps index columns back to 0, so the last face of each ring closes onto its
        // first point without a duplicate.
        return first + static_cast<std::uint32_t>((ring - 1) * columns + (i % columns));
    };
    for (int i = 0; i < columns; ++i) {
        const std::uint32_t a = at(1, i), b = at(1, i + 1);
        mesh.addTriangle({top}, {a}, {b}, centroid(mesh, top, a, b), tag);
    }
    // rows - 1 rings leave rows - 2 bands of quads between them; rows 4 gives two bands.
    for (int j = 1; j + 1 < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const std::uint32_t a = at(j, i), b = at(j, i + 1), c = at(j + 1, i + 1), d = at(j + 1, i);
            // The sphere is centred on the origin, so the centroid of three corners also serves as
            // the outward direction.
            mesh.addQuad({a}, {b}, {c}, {d}, centroid(mesh, a, b, c), tag);
        }
    for (int i = 0; i < columns; ++i) {
        const std::uint32_t a = at(rows - 1, i), b = at(rows - 1, i + 1);
        mesh.addTriangle({bottom}, {a}, {b}, centroid(mesh, bottom, a, b), tag);
    }
}

void addGeodesic(Mesh& mesh, float radius, int splits, std::uint16_t tag) {
    // g is the golden ratio. The twelve cyclic permutations of (±1, ±g, 0) are the corners of an
    // icosahedron, and they are normalised onto the unit sphere before subdividing.
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> points = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                   {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (Vector3& p : points)
        p = unit(p);
    std::vector<std::array<std::uint32_t, 3>> faces = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Each split turns every triangle into four. 20 faces become 80 and then 320, while the points
    // grow from 12 to 42 and then 162.
    for (int s = 0; s < splits; ++s) {
        // Ordered by the pair of end points, so shared edges get one midpoint and the order is fixed.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        const auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // minmax makes (a, b) and (b, a) one key, so the two faces on either side of an edge
            // reuse a single midpoint.
            const auto key = std::minmax(a, b);
            const auto found = midpoints.find(key);
            if (found != midpoints.end())
                return found->second;
            // The sum of two unit points, normalised, lifts the midpoint back onto the sphere.
            points.push_back(unit(add(points[a], points[b])));
            const auto index = static_cast<std::uint32_t>(points.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<std::uint32_t, 3>> finer;
        for (const auto& f : faces) {
            const std::uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]),
                                ca = midpoint(f[2], f[0]);
            // The three corner triangles and the centre one keep the winding of the parent face.
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    // Faces hold indices counted from 0, so the mesh's current point count is taken before adding.
    // Scaling by radius happens only here, so all subdivision works on the unit sphere.
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.points().size());
    for (const Vector3& p : points)
        mesh.addPoint(scale(p, radius));
    for (const auto& f : faces) {
        const std::uint32_t a = base + f[0], b = base + f[1], c = base + f[2];
        mesh.addTriangle({a}, {b}, {c}, centroid(mesh, a, b, c), tag);
    }
}

void addTorus(Mesh& mesh, float major, float minor, int columns, int rows, float uRepeat, float vRepeat,
              std::uint16_t tag) {
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.points().size());
    // Points are stored as index i * rows + j, with i going around the ring and j around the tube.
    // j = 0 lies on the outer equator, where r is major + minor.
    for (int i = 0; i < columns; ++i) {
        const float around = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(columns);
        for (int j = 0; j < rows; ++j) {
            const float tube = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(rows);
            const float r = major + minor * std::cos(tube);
            mesh.addPoint({r * std::cos(around), minor * std::sin(tube), r * std::sin(around)});
        }
    }
    // Corner (i, j) before wrapping: the last column and row repeat the first with the texture's
    // coordinates carried on, so the texture does not run backwards across the seam faces.
    const auto corner = [&](int i, int j) {
        // The point index wraps, but u and v use the unwrapped i and j. With columns 8 and uRepeat
        // 2, the seam face's far edge gets u = 2 rather than 0, although it reuses the points of
        // column 0.
        return Corner{base + static_cast<std::uint32_t>((i % columns) * rows + (j % rows)),
                      uRepeat * static_cast<float>(i) / static_cast<float>(columns),
                      vRepeat * static_cast<float>(j) / static_cast<float>(rows)};
    };
    for (int i = 0; i < columns; ++i) {
        const float around = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(columns);
        // ring is the tube centre at the middle angle of the column. Subtracting it from the face
        // centroid points out of the tube rather than away from the torus centre.
        const Vector3 ring{major * std::cos(around), 0.0f, major * std::sin(around)};
        for (int j = 0; j < rows; ++j) {
            const Corner a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1),
                         d = corner(i, j + 1);
            const Vector3 outward = sub(centroid(mesh, a.point, b.point, c.point), ring);
            mesh.addQuad(a, b, c, d, outward, tag);
        }
    }
}

void addCylinder(Mesh& mesh, float radius, float bottom, float top, int segments, std::uint16_t tag) {
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.points().size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        mesh.addPoint({radius * std::cos(a), bottom, radius * std::sin(a)});
        mesh.addPoint({radius * std::cos(a), top, radius * std::sin(a)});
    }
    // Points are interleaved in pairs: low(i) is the bottom point 2 i and high(i) the top point 2
    // i + 1. The % closes the last side quad onto pair 0.
    const auto low = [&](int i) { return base + static_cast<std::uint32_t>(2 * (i % segments)); };
    const auto high = [&](int i) { return low(i) + 1; };
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        // Each side quad gets the horizontal unit direction at the middle angle of its segment.
        mesh.addQuad({low(i)}, {low(i + 1)}, {high(i + 1)}, {high(i)}, {std::cos(a), 0.0f, std::sin(a)}, tag);
    }
    // The lid adds its own ring of points at the top height instead of reusing the side's top
    // points, so the cap and the side share no points. Only the top gets a lid.
    const std::uint32_t lid = static_cast<std::uint32_t>(mesh.points().size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        mesh.addPoint({radius * std::cos(a), top, radius * std::sin(a)});
    }
    const std::uint32_t middle = mesh.addPoint({0.0f, top, 0.0f});
    for (int i = 0; i < segments; ++i)
        mesh.addTriangle({middle}, {lid + static_cast<std::uint32_t>(i)},
                         {lid + static_cast<std::uint32_t>((i + 1) % segments)}, {0.0f, 1.0f, 0.0f}, tag);
}

void addDome(Mesh& mesh, float radius, float lowest, int columns, int rows, float uRepeat,
             std::uint16_t tag) {
    // lowest is in degrees below the horizon and becomes a negative angle in radians; lowest 10
    // gives about -0.1745.
    const float low = -lowest * kPi / 180.0f;
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.points().size());
    // Rings from the lowest up to one step below the zenith, then the zenith point.
    for (int j = 0; j < rows; ++j) {
        // Ring j sits j / rows of the way from the lowest angle to the zenith, so no ring reaches
        // the top. With lowest 0 and rows 4, the rings sit at 0, 22.5, 45 and 67.5 degrees.
        const float elevation = low + (0.5f * kPi - low) * static_cast<float>(j) / static_cast<float>(rows);
        for (int i = 0; i < columns; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(columns);
            mesh.addPoint({radius * std::cos(elevation) * std::cos(a), radius * std::sin(elevation),
                           radius * std::cos(elevation) * std::sin(a)});
        }
    }
    const std::uint32_t zenith = mesh.addPoint({0.0f, radius, 0.0f});
    const auto corner = [&](int i, int j) {
        // v is j / rows, so the top ring has (rows - 1) / rows and the zenith gets 1. u is left
        // unwrapped, as on the torus, so the seam runs on to uRepeat.
        return Corner{base + static_cast<std::uint32_t>(j * columns + (i % columns)),
                      uRepeat * static_cast<float>(i) / static_cast<float>(columns),
                      static_cast<float>(j) / static_cast<float>(rows)};
    };
    // The direction given is from the face centroid back to the origin, the reverse of the
    // sphere's.
    const Vector3 inward{0.0f, 0.0f, 0.0f};
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const Corner a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1),
                         d = corner(i, j + 1);
            mesh.addQuad(a, b, c, d, sub(inward, centroid(mesh, a.point, b.point, c.point)), tag);
        }
    for (int i = 0; i < columns; ++i) {
        const Corner a = corner(i, rows - 1), b = corner(i + 1, rows - 1);
        // The single zenith point gets, for each triangle, the u at the middle of that triangle's
        // column.
        const Corner top{zenith, uRepeat * (static_cast<float>(i) + 0.5f) / static_cast<float>(columns),
                         1.0f};
        mesh.addTriangle(top, a, b, sub(inward, centroid(mesh, zenith, a.point, b.point)), tag);
    }
}

void addGrid(Mesh& mesh, int cellsA, int cellsB, const std::function<GridPoint(int, int)>& place,
             const Vector3& outward, std::uint16_t tag) {
    // Builds (cellsA + 1) * (cellsB + 1) points row by row, with a varying fastest, and calls
    // place once per point in that order. Each point's u and v are kept in grid so the corners can
    // carry them.
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.points().size());
    std::vector<GridPoint> grid;
    for (int b = 0; b <= cellsB; ++b)
        for (int a = 0; a <= cellsA; ++a) {
            grid.push_back(place(a, b));
            mesh.addPoint(grid.back().position);
        }
    const auto corner = [&](int a, int b) {
        const auto index = static_cast<std::uint32_t>(b * (cellsA + 1) + a);
        return Corner{base + index, grid[index].u, grid[index].v};
    };
    // Quads are laid out cell by cell, and every one gets the single outward vector passed in.
    for (int b = 0; b < cellsB; ++b)
        for (int a = 0; a < cellsA; ++a)
            mesh.addQuad(corner(a, b), corner(a + 1, b), corner(a + 1, b + 1), corner(a, b + 1), outward,
                         tag);
}

} // namespace ostrel::gen
