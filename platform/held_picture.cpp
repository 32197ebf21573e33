/*
 * Saves the framebuffer into an RGBA byte buffer and paints it back later with glDrawPixels. draw
 * shows nothing until take has stored pixels, and both push and pop the GL state they change.
 */
#include "platform/held_picture.h"

#include <GL/gl.h>

#include <cstddef>

namespace ostrel {

void HeldPicture::take(int width, int height) {
    // A size that is not positive leaves the copy empty, so draw does nothing.
    if (width <= 0 || height <= 0) {
        clear();
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Alignment 1 and row length 0 pack rows tightly at width × 4 bytes, which matches the
    // buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glPopClientAttrib();
}

void HeldPicture::draw() const {
    if (pixels_.empty())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width_, height_);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelZoom(1.0f, 1.0f);
    // With identity matrices, (-1, -1) is the viewport's lower-left corner, where glReadPixels
    // began, so the rows land where they were read.
    glRasterPos2f(-1.0f, -1.0f);
    glDrawPixels(width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace ostrel
