// Decides, for each window size, whether the engine draws straight into the window or into an
// offscreen framebuffer object with colour and depth renderbuffers of the canvas size. A non-zero
// framebuffer_ marks the offscreen case. In that case presentBeforeSwap copies the picture,
// scaled, into the window before the swap, and resumeAfterSwap binds the framebuffer object again
// for the next frame.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/canvas.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace ostrel {

void Canvas::fit(int canvasWidth, int canvasHeight, int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0)
        return; // minimised or not yet mapped: keep whatever we had
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    // When the window matches the canvas, the window itself is the canvas, so any framebuffer
    // object is let go.
    const bool exact = windowWidth == canvasWidth && windowHeight == canvasHeight;
    if (exact) {
        release();
        return;
    }
    // Same canvas size with the objects already made: only the window size changed, and that was
    // stored above for the blit.
    if (framebuffer_ != 0 && canvasWidth == canvasWidth_ && canvasHeight == canvasHeight_)
        return;
    release();
    canvasWidth_ = canvasWidth;
    canvasHeight_ = canvasHeight;
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, canvasWidth, canvasHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, canvasWidth, canvasHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Left bound so that the engine's drawing goes into the framebuffer object from here on.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Without framebuffer objects the picture is drawn straight into the window, unscaled.
        release();
        return;
    }
    // New renderbuffer storage starts with undefined contents.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Canvas::presentBeforeSwap() {
    if (framebuffer_ == 0)
        return;
    // Largest picture of the canvas's aspect that fits, centred; the rest stays black.
    const double scale = std::min(static_cast<double>(windowWidth_) / canvasWidth_,
                                  static_cast<double>(windowHeight_) / canvasHeight_);
    // Canvas 640x480 in a 1920x1080 window gives scale min(3, 2.25) = 2.25, so the picture is
    // 1440x1080 at x 240, y 0.
    const int w = static_cast<int>(canvasWidth_ * scale);
    const int h = static_cast<int>(canvasHeight_ * scale);
    const int x = (windowWidth_ - w) / 2;
    const int y = (windowHeight_ - h) / 2;

    // The clear and the blit obey the clear colour, the colour mask and the scissor test, so the
    // engine's settings are saved here and restored afterwards.
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLboolean colourMask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, canvasWidth_, canvasHeight_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);

    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

void Canvas::resumeAfterSwap() {
    if (framebuffer_ != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void Canvas::release() {
    if (framebuffer_ == 0 && colour_ == 0 && depth_ == 0)
        return;
    // Unbinding first makes later drawing go to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_ != 0)
        glDeleteFramebuffers(1, &framebuffer_);
    if (colour_ != 0)
        glDeleteRenderbuffers(1, &colour_);
    if (depth_ != 0)
        glDeleteRenderbuffers(1, &depth_);
    // Zero marks each object as gone, so a second call returns at once and offscreen() reports
    // false.
    framebuffer_ = colour_ = depth_ = 0;
}

} // namespace ostrel
