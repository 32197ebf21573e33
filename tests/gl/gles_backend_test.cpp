// The OpenGL ES 2 back end against the desktop one: the show's scenes drawn by ostrel-tool render
// through each, compared pixel by pixel.
//
// The tolerance: every channel of every pixel within 2 of 255 of the desktop picture, outside one
// documented difference, and the peak signal-to-noise ratio over the frame at least 40 dB. Both back
// ends run on the same Mesa rasteriser and transform points by the same single-precision products,
// so what differs is arithmetic: the shader lights in its own float order (a step of 1 or 2 in a
// channel), and a texture's mip-map levels come from the CPU chain instead of GLU. The documented
// difference is at edges, a handful of pixels a frame and none in most: a pixel whose centre lies on
// the shared edge of two triangles may be given to the other one, and at the tip of a thin textured
// triangle the interpolated texture coordinate lands a little elsewhere on a steep gradient. Such a
// pixel is allowed only when each of its channels lies within the range its 3 x 3 neighbourhood spans
// in the desktop picture, and at most one pixel in 10,000 may be one.
#include "draw/draw_device.h"
#include "draw/mipmap_chain.h"
#include "platform/offscreen_context.h"
#include "runtime/text_font.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"
#include "textures/bitmap24.h"
#include "textures/image_decoder.h"
#include "textures/mipmap_upload.h"
#include "textures/texture_level_snapshot.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ostrel {
namespace {

constexpr int kMostPerChannel = 2;
constexpr double kLeastPsnr = 40.0;
constexpr std::size_t kMostEdgePixelsPer10000 = 1;

Bitmap24 readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    Bitmap24 bitmap;
    if (!decodeImage(bytes, bitmap))
        bitmap = Bitmap24();
    return bitmap;
}

struct Difference {
    // Over the pixels that are not edge pixels.
    int largest = 0;
    std::size_t edgePixels = 0;
    double psnr = 0.0;
    std::size_t drawn = 0;
};

int channelDifference(const std::uint8_t* p, const std::uint8_t* q) {
    int worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(p[c] - q[c]));
    return worst;
}

// Whether each channel of the ES pixel at (x, y) lies, within the tolerance, inside the range of
// that channel over the 3 x 3 desktop neighbourhood around it.
bool isEdgePixel(const Bitmap24& a, const std::uint8_t* q, std::uint32_t x, std::uint32_t y) {
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const long nx = static_cast<long>(x) + dx;
            const long ny = static_cast<long>(y) + dy;
            if (nx < 0 || ny < 0 || nx >= static_cast<long>(a.width) || ny >= static_cast<long>(a.height))
                continue;
            const std::uint8_t* n = a.row(static_cast<std::uint32_t>(ny)) + static_cast<std::size_t>(nx) * 3;
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min<int>(low[c], n[c]);
                high[c] = std::max<int>(high[c], n[c]);
            }
        }
    for (int c = 0; c < 3; ++c)
        if (q[c] < low[c] - kMostPerChannel || q[c] > high[c] + kMostPerChannel)
            return false;
    return true;
}

Difference compare(const Bitmap24& a, const Bitmap24& b) {
    Difference result;
    double squares = 0.0;
    std::size_t samples = 0;
    for (std::uint32_t y = 0; y < a.height; ++y)
        for (std::uint32_t x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.row(y) + std::size_t{x} * 3;
            const std::uint8_t* q = b.row(y) + std::size_t{x} * 3;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(p[c] - q[c]);
                squares += static_cast<double>(d) * d;
                ++samples;
            }
            const int worst = channelDifference(p, q);
            if (worst > kMostPerChannel && isEdgePixel(a, q, x, y))
                ++result.edgePixels;
            else
                result.largest = std::max(result.largest, worst);
            result.drawn += (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
        }
    const double mean = samples == 0 ? 0.0 : squares / static_cast<double>(samples);
    result.psnr = mean == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
    return result;
}

struct ShowFrames {
    const char* scene;
    const char* camera;
    // Drawn in one run, the frames of a pattern.
    std::vector<const char*> at;
};

std::string joined(const std::vector<const char*>& times) {
    std::string text;
    for (const char* time : times)
        text += (text.empty() ? "" : ",") + std::string(time);
    return text;
}

TEST(GlesBackend, ShowScenesMatchTheDesktopDrawing) {
    // Each scene of the show, through its cameras, at times where its actors are at work: the
    // screen of the tori (picture-in-picture), the city's sprites and swarms, the fades. Several
    // times of one camera are one run: loading the scene is most of a run's time.
    const ShowFrames runs[] = {
        {"TITLE.LWS", "1", {"150", "700"}}, {"TITLE.LWS", "2", {"700"}},
        {"TORI.LWS", "1", {"200", "450"}},  {"TORI.LWS", "2", {"300"}},
        {"CITY.LWS", "1", {"400", "900"}},  {"CITY.LWS", "2", {"900"}},
        {"FLAG.LWS", "1", {"200", "700"}},  {"FLAG.LWS", "2", {"700"}},
        {"RINGS.LWS", "1", {"350", "600"}},
    };
    test::TempDir scratch;
    for (const ShowFrames& run : runs) {
        const std::string times = joined(run.at);
        SCOPED_TRACE(std::string(run.scene) + " at " + times + " camera " + run.camera);
        const std::vector<std::string> common{
            "render",   OSTREL_SHOW_DATAFILE, run.scene, "--at",   times,
            "--camera", run.camera,           "--force", "--size", "640x480"};
        std::vector<std::string> desktopArgs = common;
        desktopArgs.insert(desktopArgs.end(), {"-o", scratch.file("desktop%d.png")});
        std::vector<std::string> glesArgs = common;
        glesArgs.insert(glesArgs.end(), {"--gles", "-o", scratch.file("gles%d.png")});
        const test::RunResult first = test::runTool(OSTREL_TOOL_PATH, desktopArgs, scratch);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const test::RunResult second = test::runTool(OSTREL_TOOL_PATH, glesArgs, scratch);
        ASSERT_EQ(second.exitCode, 0) << second.err;
        for (std::size_t i = 0; i < run.at.size(); ++i) {
            SCOPED_TRACE(std::string("at ") + run.at[i]);
            const Bitmap24 a = readPng(scratch.file("desktop" + std::to_string(i) + ".png"));
            const Bitmap24 b = readPng(scratch.file("gles" + std::to_string(i) + ".png"));
            ASSERT_EQ(a.width, 640u);
            ASSERT_EQ(a.height, 480u);
            ASSERT_EQ(b.width, a.width);
            ASSERT_EQ(b.height, a.height);
            const Difference difference = compare(a, b);
            // A frame that draws nothing would match trivially.
            EXPECT_GT(difference.drawn, std::size_t{640 * 480 / 20});
            EXPECT_LE(difference.largest, kMostPerChannel);
            EXPECT_LE(difference.edgePixels * 10000, kMostEdgePixelsPer10000 * 640 * 480);
            EXPECT_GE(difference.psnr, kLeastPsnr);
            std::printf("%s at %s camera %s: largest difference %d, %zu edge pixels, PSNR %.1f dB\n",
                        run.scene, run.at[i], run.camera, difference.largest, difference.edgePixels,
                        difference.psnr);
        }
    }
}

// A w x h BGR picture with rows padded to words, every pixel different.
std::vector<std::uint8_t> gradient(int width, int height) {
    const std::size_t pitch = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bgr(pitch * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p =
                bgr.data() + pitch * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 3;
            p[0] = static_cast<std::uint8_t>(37 * x + 11 * y);
            p[1] = static_cast<std::uint8_t>(200 - 23 * y);
            p[2] = static_cast<std::uint8_t>(17 * x * y + 5);
        }
    return bgr;
}

// The ES back end's chain against what GLU uploads through the desktop one, level by level.
TEST(GlesBackend, MipmapChainIsWhatGluUploads) {
    const struct {
        int width;
        int height;
        int tolerance; // GLU's scaling rounds its own way, and the halving carries that on
    } cases[] = {{8, 4, 0}, {16, 16, 0}, {6, 5, 2}, {12, 3, 2}};
    OffscreenContext context;
    ASSERT_TRUE(context.create(16, 16));
    DrawDevice& device = drawDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::vector<std::uint8_t> bgr = gradient(c.width, c.height);
        std::vector<MipmapLevel> levels;
        ASSERT_TRUE(buildMipmapChain(3, c.width, c.height, PixelLayout::Bgr, bgr.data(), levels));
        std::uint32_t name = 0;
        device.genTextures(1, &name);
        device.bindTexture(name);
        ASSERT_TRUE(device.buildMipmaps(3, c.width, c.height, PixelLayout::Bgr, bgr.data()));
        for (std::size_t level = 0; level < levels.size(); ++level) {
            GLint width = 0;
            GLint height = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(level), GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(level), GL_TEXTURE_HEIGHT, &height);
            ASSERT_EQ(width, levels[level].width) << "level " << level;
            ASSERT_EQ(height, levels[level].height) << "level " << level;
            std::vector<std::uint8_t> rgb(levels[level].pixels.size());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            int largest = 0;
            for (std::size_t i = 0; i < rgb.size(); ++i)
                largest = std::max(largest, std::abs(rgb[i] - levels[level].pixels[i]));
            EXPECT_LE(largest, c.tolerance) << "level " << level;
        }
        device.deleteTextures(1, &name);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A picture-in-picture's unseen drawing keeps the texture's level 0 and puts it back: ES reads a
// texture only through a framebuffer, and writes an RGB texture only as RGB.
TEST(GlesBackend, TextureSnapshotComesBackAfterACopyIntoIt) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(16, 16, ContextApi::Gles2));
    DrawDevice& device = drawDevice();
    ASSERT_NE(&device, &desktopDrawDevice());
    const std::vector<std::uint8_t> bgr = gradient(8, 8);
    std::uint32_t name = 0;
    device.genTextures(1, &name);
    ASSERT_TRUE(uploadMipmaps(name, 3, 8, 8, PixelLayout::Bgr, bgr.data()));
    int width = 0;
    int height = 0;
    device.textureSize(width, height);
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 8);
    std::vector<std::uint8_t> before(8 * 8 * 4);
    ASSERT_TRUE(device.readTextureLevel(8, 8, before.data()));
    EXPECT_EQ(before[0], bgr[2]);
    EXPECT_EQ(before[1], bgr[1]);
    EXPECT_EQ(before[2], bgr[0]);

    TextureLevelSnapshot snapshot;
    ASSERT_TRUE(snapshot.take(name));
    // A white canvas copied over the picture.
    device.clearColour(1.0f, 1.0f, 1.0f, 1.0f);
    device.clearColourAndDepth();
    device.bindTexture(name);
    device.textureFilters(TextureFilter::Linear, TextureFilter::Linear);
    device.copyToTexture(0, 0, 8, 8);
    std::vector<std::uint8_t> copied(8 * 8 * 4);
    ASSERT_TRUE(device.readTextureLevel(8, 8, copied.data()));
    EXPECT_EQ(copied[0], 255);
    EXPECT_EQ(copied[5], 255);

    snapshot.restore();
    std::vector<std::uint8_t> after(8 * 8 * 4);
    device.bindTexture(name);
    ASSERT_TRUE(device.readTextureLevel(8, 8, after.data()));
    EXPECT_EQ(after, before);
    TextureFilter minifying = TextureFilter::Nearest;
    TextureFilter magnifying = TextureFilter::Nearest;
    device.getTextureFilters(minifying, magnifying);
    EXPECT_EQ(minifying, TextureFilter::LinearMipmapLinear);
    EXPECT_EQ(magnifying, TextureFilter::Linear);
    device.deleteTextures(1, &name);
}

// The debugging text as the desktop draws it (within 1 of 255: the blend after it rounds its own way),
// whatever the scene left enabled, and the scene's state as it was afterwards.
TEST(GlesBackend, TextIsTheDesktopText) {
    constexpr int kWidth = 96;
    constexpr int kHeight = 40;
    const auto draw = [](ContextApi api) {
        OffscreenContext context;
        EXPECT_TRUE(context.create(kWidth, kHeight, api));
        DrawDevice& device = drawDevice();
        device.viewport(0, 0, kWidth, kHeight);
        device.clearColour(0.0f, 0.0f, 1.0f, 1.0f);
        device.clearColourAndDepth();
        // What a frame leaves on: none of it may reach the text.
        device.enable(Capability::Lighting);
        device.enable(Capability::Blend);
        device.enable(Capability::DepthTest);
        device.colour(1.0f, 0.0f, 0.0f, 0.5f);
        TextFont font;
        EXPECT_TRUE(font.create());
        font.print(3.0f, 4.0f, "Ag?~ %d", 17);
        // Partly outside the viewport on the left and at the bottom.
        font.print(-5.0f, 33.0f, "\x01xyz");
        // The state came back: a red half-transparent quad still blends over the blue.
        device.matrixMode(MatrixStack::Projection);
        device.loadIdentity();
        device.matrixMode(MatrixStack::ModelView);
        device.loadIdentity();
        device.disable(Capability::Lighting);
        device.begin(Primitive::Quads);
        device.vertex(0.5f, 0.5f, 0.0f);
        device.vertex(1.0f, 0.5f, 0.0f);
        device.vertex(1.0f, 1.0f, 0.0f);
        device.vertex(0.5f, 1.0f, 0.0f);
        device.end();
        std::vector<std::uint8_t> pixels(kWidth * kHeight * 3);
        device.readPixels(0, 0, kWidth, kHeight, 3, pixels.data());
        font.release();
        return pixels;
    };
    const std::vector<std::uint8_t> desktop = draw(ContextApi::DesktopGl);
    const std::vector<std::uint8_t> gles = draw(ContextApi::Gles2);
    ASSERT_EQ(desktop.size(), gles.size());
    // Some text is there: white pixels on the black box.
    EXPECT_NE(std::count(desktop.begin(), desktop.end(), std::uint8_t{255}), 0);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < desktop.size(); i += 3)
        differing += (std::abs(desktop[i] - gles[i]) > 1 || std::abs(desktop[i + 1] - gles[i + 1]) > 1 ||
                      std::abs(desktop[i + 2] - gles[i + 2]) > 1)
                         ? 1
                         : 0;
    EXPECT_EQ(differing, 0u);
}

} // namespace
} // namespace ostrel
