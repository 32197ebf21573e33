// Closed and open shapes added to a Mesh. Angles are measured so that LightWave's y is up; every
// shape states which way its faces look.
#pragma once

#include "gen/assets/meshes.h"

#include <functional>

namespace ostrel::gen {

// A sphere of columns x rows quads around the y axis, a single point at each pole, faces outwards.
// Points: the top pole, the rings from top to bottom (columns points each), the bottom pole.
void addSphere(Mesh& mesh, int columns, int rows, float radius, std::uint16_t tag);

// An icosahedron split `splits` times, its points pushed onto the sphere: evenly faceted.
void addGeodesic(Mesh& mesh, float radius, int splits, std::uint16_t tag);

// A ring torus around the y axis, texture coordinates repeating uRepeat times around the ring and
// vRepeat times around the tube.
void addTorus(Mesh& mesh, float major, float minor, int columns, int rows, float uRepeat, float vRepeat,
              std::uint16_t tag);

// An upright cylinder around the y axis from bottom to top with a lid on top (the foot stands on
// something); the lid has its own points so smoothing does not bend the side's normals.
void addCylinder(Mesh& mesh, float radius, float bottom, float top, int segments, std::uint16_t tag);

// A dome seen from inside: from `lowest` degrees below the horizon to the zenith, texture u repeating
// uRepeat times around, v from 0 at the lowest ring to 1 at the zenith.
void addDome(Mesh& mesh, float radius, float lowest, int columns, int rows, float uRepeat, std::uint16_t tag);

// A grid of cellsA x cellsB quads whose point (a, b) and its texture coordinates come from `place`,
// all faces towards `outward`. Points run a-fastest.
struct GridPoint {
    Vector3 position;
    float u = 0.0f, v = 0.0f;
};
void addGrid(Mesh& mesh, int cellsA, int cellsB, const std::function<GridPoint(int, int)>& place,
             const Vector3& outward, std::uint16_t tag);

} // namespace ostrel::gen
