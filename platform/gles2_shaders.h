// The shader pair of the OpenGL ES 2 back end, in GLSL ES 1.00: OpenGL 1.1's lighting per vertex
// (scene ambient 0.2 times the material, then each light's attenuated diffuse term; no specular, as no
// material of the engine has any), two-sided by the facing of the window-space triangle, the texture
// modulating the colour, and the alpha test.
#pragma once

namespace ostrel {

extern const char* const kGles2VertexShader;
extern const char* const kGles2FragmentShader;

} // namespace ostrel
