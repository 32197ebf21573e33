/*
 * Checks that applyDefaultGLState leaves OpenGL as the drawing code expects it. The first test
 * sets each setting to its opposite, applies the state and reads every value back. The second
 * clears a small frame and reads one pixel's colour and depth. Each test creates its offscreen
 * context first, as every GL call needs a current context.
 */
#include "platform/offscreen_context.h"
#include "runtime/display.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(DefaultGLState, IsWhatDrawingCodeAssumes) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(64, 64));
    // Start from the opposite of every setting, so each line below has to do its part.
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClearDepth(0.5);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_COLOR_MATERIAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    applyDefaultGLState();

    // GL_COLOR_CLEAR_VALUE is read as red, green, blue, alpha, so opaque black reads 0, 0, 0, 1.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    GLdouble depth = 0;
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 1.0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint value = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_FASTEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(DefaultGLState, ClearGivesOpaqueBlackAndFarDepth) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(16, 16));
    applyDefaultGLState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Filled with 9s, so a read that writes nothing cannot pass for black.
    unsigned char pixel[4] = {9, 9, 9, 9};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    float depth = 0.0f;
    // Depth reads back as a float from 0 to 1; 1 is the far value that a clear depth of 1.0
    // leaves.
    glReadPixels(8, 8, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
}

} // namespace
} // namespace ostrel
