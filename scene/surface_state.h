// What the renderer does with a surface: brings its animated values to the frame's time, and puts
// OpenGL into the material state its faces are drawn with.
#pragma once

#include <array>

namespace ostrel {

struct Surface;

// Transparency, diffuse and the projections of the texture layers at scene time t (frames), from
// whichever envelopes exist. Luminosity, specular, reflection and translucency never animate.
void animateSurface(Surface& surface, float t);

// Blending, alpha test, texture, colour, material, two-sided lighting and culling for the faces
// that follow. Each call sets everything it uses, so no state leaks from one surface to the next.
void applySurface(const Surface& surface);

// The OpenGL state applySurface leaves behind for a surface, so that a run of draws nothing else
// touches can send only what differs from the surface before (changeSurface).
struct SurfaceGlState {
    bool blend = false;     // with source alpha, one minus source alpha
    bool alphaTest = false; // passing alpha above 0
    bool textured = false;
    unsigned texture = 0;          // the bound texture, when textured
    std::array<float, 4> colour{}; // the current colour, and the material's ambient and diffuse
    bool twoSided = false;         // two-sided lighting and no culling; else back faces culled
};

SurfaceGlState surfaceGlState(const Surface& surface);

// applySurface for a surface's state taken before.
void applySurfaceState(const SurfaceGlState& state);

// Sets from `from`, the state an applySurface or changeSurface left, what `to` needs: the same
// state applySurface(to's surface) would leave, with fewer calls.
void changeSurface(const SurfaceGlState& from, const SurfaceGlState& to);

// Drawn in the blended pass: any transparency other than 0, negative values included.
bool isBlended(const Surface& surface);

} // namespace ostrel
