#include "textures/mipmap_upload.h"

#include <GL/glu.h>

namespace ostrel {

bool uploadMipmaps(GLuint glName, GLint components, std::uint32_t width, std::uint32_t height, GLenum format,
                   const void* pixels) {
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Whatever unpack state others left must not change how the padded rows are read.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, components, static_cast<GLint>(width),
                                           static_cast<GLint>(height), format, GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
    return result == 0;
}

} // namespace ostrel
