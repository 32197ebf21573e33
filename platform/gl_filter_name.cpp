/*
 * Converts the engine's texture filter enum into the matching GL enum number, for use with
 * glTexParameteri.
 */
#include "platform/gl_filter_name.h"

#include <GL/gl.h>

namespace ostrel {

int glFilterName(TextureFilter filter) {
    switch (filter) {
    case TextureFilter::Nearest:
        return GL_NEAREST;
    case TextureFilter::Linear:
        return GL_LINEAR;
    case TextureFilter::NearestMipmapNearest:
        return GL_NEAREST_MIPMAP_NEAREST;
    case TextureFilter::LinearMipmapNearest:
        return GL_LINEAR_MIPMAP_NEAREST;
    case TextureFilter::NearestMipmapLinear:
        return GL_NEAREST_MIPMAP_LINEAR;
    case TextureFilter::LinearMipmapLinear:
        return GL_LINEAR_MIPMAP_LINEAR;
    }
    // A value outside the listed enumerators falls back to linear filtering.
    return GL_LINEAR;
}

} // namespace ostrel
