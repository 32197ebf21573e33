// Preparing an object's geometry once before playback, and refreshing a dynamic object each frame.
#pragma once

namespace ostrel {

struct Object;
struct Surface;
class VFS;

// Drops each layer's ordinal string and marks the surface animated (kAnimated) when any of its six
// envelopes exists. Once per surface, before any object that uses it is prepared.
void surfacePrecalc(Surface& surface);

// Links faces to their vertices, computes face and vertex normals, groups the faces by surface into
// runs, copies the render vertices, computes planar texture coordinates, decides whether the object
// must be drawn afresh every frame (kDynamic), loads its point cache and asks for its display lists
// (kCompileOpaque, kCompileBlended, and kCompileCopies for copies). Null items are left untouched. An object
// that no scene line placed (kPlaced clear) gets its geometry but no runs, so it stays in the draw list and
// draws nothing. Faces without a surface go to the end of sortedFaces and into no run. False only when memory
// ran out; the object then has no runs.
bool ObjectPrecalc(Object& object, const VFS& vfs);

// Per frame at scene time t (frames), for dynamic objects before they are drawn: planar coordinates
// from the layers' current values, the morph towards the morph target, then the point cache. A
// morph target with fewer vertices than the object is ignored; without a morph amount channel the
// last amount stands.
void updateDynamic(Object& object, float t);

} // namespace ostrel
