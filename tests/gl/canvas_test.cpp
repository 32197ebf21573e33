#define GL_GLEXT_PROTOTYPES 1
#include "platform/canvas.h"
#include "platform/offscreen_context.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

struct Rgb {
    unsigned char r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb pixelAt(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

// The offscreen surface plays the window; the canvas is what the engine draws into.
TEST(CanvasTest, WiderWindowGetsTheCanvasScaledWithBarsAtTheSides) {
    OffscreenContext window;
    ASSERT_TRUE(window.create(128, 64));
    Canvas canvas;
    // A 32 by 32 canvas in a 128 by 64 window scales by 2 to 64 by 64, centred at column 32.
    canvas.fit(32, 32, 128, 64);
    ASSERT_TRUE(canvas.offscreen());

    GLint viewport[4];
    // After fit the canvas is bound, so this red clear fills it and pixel (31, 31) is read from
    // it, not from the window.
    glViewport(0, 0, 32, 32);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(31, 31), kRed) << "the engine's drawing lands in the canvas";

    canvas.presentBeforeSwap();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32) << "presenting leaves the engine's viewport alone";
    // 32x32 scaled by 2 into 128x64: columns 32..95 red, the rest black.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0); // look at the window, as the swap will show it
    EXPECT_EQ(pixelAt(10, 32), kBlack);
    EXPECT_EQ(pixelAt(33, 1), kRed);
    EXPECT_EQ(pixelAt(94, 62), kRed);
    EXPECT_EQ(pixelAt(100, 32), kBlack);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 1.0f) << "the engine's clear colour survives the black bars";
    canvas.release();
}

TEST(CanvasTest, ExactWindowDrawsDirectly) {
    OffscreenContext window;
    ASSERT_TRUE(window.create(32, 32));
    Canvas canvas;
    canvas.fit(32, 32, 32, 32);
    EXPECT_FALSE(canvas.offscreen());
    // fit may be called again; a window that no longer matches turns offscreen drawing on, and a
    // matching one turns it off.
    canvas.fit(32, 32, 64, 32);
    EXPECT_TRUE(canvas.offscreen());
    canvas.fit(32, 32, 32, 32);
    EXPECT_FALSE(canvas.offscreen()) << "back to direct drawing once the window fits again";
}

} // namespace
} // namespace ostrel
