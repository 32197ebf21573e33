// The geometric steps of preparing an object: face links, normals, faces grouped by surface.
#pragma once

namespace ostrel {

struct Object;

// Points each face's corners at vertices[index] (an index outside the vertices gives a null
// corner); gives each face n = (p0 - p1) x (p0 - p2), normalised (zero with a null corner); and gives
// each vertex the mean of the normals of the faces that use it (a face once, however many of its
// corners name the vertex), added in face order, then normalised. One pass over the faces.
void computeNormals(Object& object);

// sortedFaces: every face once, grouped by surface, faces without a surface last. runs: one per
// group of faces that share a surface, covering sortedFaces from 0; the faces without one are in none.
void groupFacesBySurface(Object& object);

} // namespace ostrel
