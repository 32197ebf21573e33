// Drawing a prepared object in its two passes: faces of opaque surfaces with depth writes on, then
// (after every object's opaque pass) the faces of blended surfaces.
#pragma once

#include <cstdint>

namespace ostrel {

struct Object;
struct SurfaceRun;

enum class DrawPass { Opaque, Blended };

// A static object records each pass into its display list on the first draw after preparation and
// calls the list from then on; a dynamic object is sent vertex by vertex every frame. Hidden objects
// draw nothing. The model-view becomes the object's world matrix (identity for a point-cached
// object, whose cache already holds world positions).
void drawOpaque(Object& object);
void drawBlended(Object& object);

// The runs of one pass, each with its surface state, as triangles.
void drawRuns(const Object& object, DrawPass pass);

// One run's triangles, without any state: smooth or flat as its surface says.
void drawTriangles(const Object& object, const SurfaceRun& run);

// Triangles sortedFaces[first] to sortedFaces[end - 1] from the render vertices, inside a
// glBegin/glEnd the caller issues. Corners go 0, 2, 1 with z negated, which turns LightWave's
// clockwise front faces into OpenGL's counter-clockwise ones. Smooth sends each corner's normal,
// flat the face normal once per triangle.
void emitSmooth(const Object& object, std::uint32_t first, std::uint32_t end);
void emitFlat(const Object& object, std::uint32_t first, std::uint32_t end);

} // namespace ostrel
