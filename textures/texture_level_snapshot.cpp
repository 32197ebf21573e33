// Reading a texture's level 0 and filters back, and writing them again.
#include "textures/texture_level_snapshot.h"

#include <cstddef>
#include <new>

namespace ostrel {

namespace {

// Rows of RGBA bytes are always whole words, but another caller may have left row lengths or skips.
void tightRows() {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

} // namespace

bool TextureLevelSnapshot::take(GLuint glName) {
    glName_ = 0;
    rgba_.clear();
    if (glName == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, glName);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0)
        return false;
    try {
        rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        rgba_.clear();
        return false;
    }
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter_);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter_);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    tightRows();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    glPopClientAttrib();
    glName_ = glName;
    width_ = width;
    height_ = height;
    return true;
}

void TextureLevelSnapshot::restore() {
    if (glName_ == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, glName_);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    tightRows();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    glPopClientAttrib();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter_);
    glName_ = 0;
    rgba_ = std::vector<std::uint8_t>();
}

} // namespace ostrel
