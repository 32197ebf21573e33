// What the renderer does with a surface: brings its animated values to the frame's time, and puts
// OpenGL into the material state its faces are drawn with.
#pragma once

namespace ostrel {

struct Surface;

// Transparency, diffuse and the projections of the texture layers at scene time t (frames), from
// whichever envelopes exist. Luminosity, specular, reflection and translucency never animate.
void animateSurface(Surface& surface, float t);

// Blending, alpha test, texture, colour, material, two-sided lighting and culling for the faces
// that follow. Each call sets everything it uses, so no state leaks from one surface to the next.
void applySurface(const Surface& surface);

// Drawn in the blended pass: any transparency other than 0, negative values included.
bool isBlended(const Surface& surface);

} // namespace ostrel
