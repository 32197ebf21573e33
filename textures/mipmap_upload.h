// The one way images reach OpenGL: a 2D texture with a full mip-map chain, filtered trilinearly.
#pragma once

#include <GL/gl.h>

#include <cstdint>

namespace ostrel {

// Binds glName and builds every level from pixels (rows padded to 4 bytes, first row = texture row 0);
// GLU rescales sides that are not powers of two. The caller's unpack state is left as it was.
bool uploadMipmaps(GLuint glName, GLint components, std::uint32_t width, std::uint32_t height, GLenum format,
                   const void* pixels);

} // namespace ostrel
