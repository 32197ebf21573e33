/*
 * Checks the bitmap text font pixel by pixel in an offscreen GL context. Each test clears to blue,
 * prints through TextFont, then reads the framebuffer back with its rows turned top-down. That
 * picture is compared with one built in memory from the glyph table, where each glyph cell's set
 * bits are white and its clear bits black. A mismatch prints both pictures as character grids. The
 * tests cover placement, every glyph, formatting, the length cap, use outside create and release,
 * and the caller's GL state being kept.
 */
#include "platform/offscreen_context.h"
#include "runtime/text_font.h"
#include "runtime/text_font_glyphs.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// glReadPixels writes tightly packed three-byte pixels straight into a vector of these, so the
// struct must have no padding.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Matches the clear colour set by clearToBackground, so any pixel the font does not touch reads as
// this.
constexpr Rgb kBackground{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
// The font paints its whole cell, so clear glyph bits come out black rather than letting the
// background through.
constexpr Rgb kBlack{0, 0, 0};

struct Placed {
    // Either value may be negative, as in the BeforeLeftAndTop case.
    int left, top; // pixels from the top-left
    std::string text;
};

class Image {
  public:
    // at() does no bounds check; callers stay inside width and height.
    Image(int width, int height, Rgb fill) : width_(width), height_(height), pixels_(width * height, fill) {}
    Rgb at(int x, int y) const { return pixels_[y * width_ + x]; }
    void set(int x, int y, Rgb colour) {
        // Pixels outside the image are dropped, so expected text that runs off an edge is clipped
        // the way the screen clips it.
        if (x >= 0 && x < width_ && y >= 0 && y < height_)
            pixels_[y * width_ + x] = colour;
    }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

// Rows from the top, as text is placed; glReadPixels delivers them from the bottom.
Image readScreen(int width, int height) {
    std::vector<Rgb> raw(width * height);
    // With alignment 1, rows are width*3 bytes and unpadded, which the row index below relies on
    // for widths whose row size is not a multiple of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    Image image(width, height, kBackground);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set(x, y, raw[(height - 1 - y) * width + x]);
    return image;
}

Image expectedScreen(int width, int height, const std::vector<Placed>& texts) {
    Image image(width, height, kBackground);
    for (const Placed& placed : texts) {
        for (std::size_t i = 0; i < placed.text.size(); ++i) {
            // Only characters inside the table may be passed; unprintables are written as '?' by
            // the caller, as the font shows them.
            const FontGlyph& glyph = kFontGlyphs[static_cast<unsigned char>(placed.text[i]) - kFontFirstChar];
            for (int gy = 0; gy < kFontGlyphRows; ++gy)
                for (int gx = 0; gx < TextFont::kGlyphWidth; ++gx) {
                    // Bit 7 is the leftmost column: gx 0 tests 0x80, gx 3 tests 0x10.
                    const bool on = (glyph[gy] & (0x80 >> gx)) != 0;
                    // Character i starts i glyph widths to the right of left, with no gap between
                    // cells.
                    image.set(placed.left + static_cast<int>(i) * TextFont::kGlyphWidth + gx, placed.top + gy,
                              on ? kWhite : kBlack);
                }
        }
    }
    return image;
}

char symbol(Rgb colour) {
    if (colour == kWhite)
        return '#';
    if (colour == kBlack)
        return '.';
    if (colour == kBackground)
        return ' ';
    return '?';
}

std::string dump(const Image& image) {
    std::string text;
    for (int y = 0; y < image.height(); ++y) {
        text += '|';
        // Caps each row at 100 columns so the wide images of the long tests stay readable in a
        // failure message.
        for (int x = 0; x < image.width() && x < 100; ++x)
            text += symbol(image.at(x, y));
        text += "|\n";
    }
    return text;
}

::testing::AssertionResult sameImage(const Image& actual, const Image& expected) {
    int wrong = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (!(actual.at(x, y) == expected.at(x, y)) && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << wrong << " pixels differ, first at (" << firstX << ", " << firstY << ")\nactual:\n"
           << dump(actual) << "expected:\n"
           << dump(expected);
}

void clearToBackground() {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST(TextFontGlyphs, EveryVisibleCharacterHasItsOwnShape) {
    std::set<FontGlyph> shapes;
    for (int i = 0; i < kFontGlyphCount; ++i) {
        const char character = static_cast<char>(kFontFirstChar + i);
        int lit = 0;
        for (std::uint8_t row : kFontGlyphs[i])
            lit += __builtin_popcount(row);
        // The space must be blank and every other glyph must light at least one pixel; together
        // with the set, no two characters look alike.
        if (character == ' ')
            EXPECT_EQ(lit, 0);
        else
            EXPECT_GT(lit, 0) << "'" << character << "' is blank";
        EXPECT_TRUE(shapes.insert(kFontGlyphs[i]).second) << "'" << character << "' repeats an earlier shape";
    }
}

struct PlacementCase {
    const char* name;
    float x, y;
    const char* text;
    int left, top;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class TextFontPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TextFontPlacement, DrawsExactlyTheGlyphCellsAtTheTruncatedPosition) {
    const PlacementCase& c = GetParam();
    OffscreenContext context;
    ASSERT_TRUE(context.create(64, 32));
    clearToBackground();
    TextFont font;
    ASSERT_TRUE(font.create());
    font.print(c.x, c.y, "%s", c.text);
    EXPECT_TRUE(sameImage(readScreen(64, 32), expectedScreen(64, 32, {{c.left, c.top, c.text}})));
    font.release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Positions, TextFontPlacement,
                         ::testing::Values(PlacementCase{"Inside", 10.0f, 10.0f, "A", 10, 10},
                                           PlacementCase{"Fractional", 10.9f, 3.7f, "A", 10, 3},
                                           PlacementCase{"Origin", 0.0f, 0.0f, "Hi!", 0, 0},
                                           // Running off the right and bottom edges.
                                           PlacementCase{"PastRightAndBottom", 50.0f, 25.0f, "Wg", 50, 25},
                                           // Starting left of and above the viewport.
                                           PlacementCase{"BeforeLeftAndTop", -3.0f, -5.0f, "q|", -3, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFont, EveryCharacterDrawsItsOwnGlyph) {
    std::string all;
    for (int i = 0; i < kFontGlyphCount; ++i)
        all += static_cast<char>(kFontFirstChar + i);
    // Room for every glyph with a margin of 4 pixels either side, matching the print at x 4.
    const int width = kFontGlyphCount * TextFont::kGlyphWidth + 8;
    OffscreenContext context;
    ASSERT_TRUE(context.create(width, 16));
    clearToBackground();
    TextFont font;
    ASSERT_TRUE(font.create());
    font.print(4.0f, 2.0f, "%s", all.c_str());
    EXPECT_TRUE(sameImage(readScreen(width, 16), expectedScreen(width, 16, {{4, 2, all}})));
    font.release();
}

TEST(TextFont, FormatsArgumentsAndShowsUnprintablesAsQuestionMarks) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(64, 32));
    clearToBackground();
    TextFont font;
    ASSERT_TRUE(font.create());
    font.print(0.0f, 0.0f, "%d|%s", 42, "ok");
    // The tab and byte 0x80 each come out as one '?' glyph; y 14 keeps this line clear of the
    // first.
    font.print(0.0f, 14.0f, "a\tb\x80");
    EXPECT_TRUE(sameImage(readScreen(64, 32), expectedScreen(64, 32, {{0, 0, "42|ok"}, {0, 14, "a?b?"}})));
    font.release();
}

TEST(TextFont, DrawsAtMost255Characters) {
    // The image has room for 256 glyphs, so a 256th W would show as a difference rather than be
    // clipped away.
    const int width = 256 * TextFont::kGlyphWidth + 16;
    OffscreenContext context;
    ASSERT_TRUE(context.create(width, 12));
    clearToBackground();
    TextFont font;
    ASSERT_TRUE(font.create());
    const std::string tooLong(300, 'W');
    font.print(0.0f, 0.0f, "%s", tooLong.c_str());
    EXPECT_TRUE(sameImage(readScreen(width, 12), expectedScreen(width, 12, {{0, 0, std::string(255, 'W')}})));
    font.release();
}

// print before create and after release must draw nothing, and release must be harmless when there
// is nothing to free or when called twice.
TEST(TextFont, DrawsNothingUnlessCreatedAndReleasesSafely) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(64, 32));
    clearToBackground();
    TextFont font;
    EXPECT_FALSE(font.valid());
    font.release();
    font.print(10.0f, 10.0f, "A");
    EXPECT_TRUE(sameImage(readScreen(64, 32), expectedScreen(64, 32, {})));

    ASSERT_TRUE(font.create());
    EXPECT_TRUE(font.valid());
    font.release();
    font.release();
    EXPECT_FALSE(font.valid());
    font.print(10.0f, 10.0f, "A");
    EXPECT_TRUE(sameImage(readScreen(64, 32), expectedScreen(64, 32, {})));

    // A second life after release must draw normally again.
    ASSERT_TRUE(font.create());
    font.print(10.0f, 10.0f, "A");
    EXPECT_TRUE(sameImage(readScreen(64, 32), expectedScreen(64, 32, {{10, 10, "A"}})));
    font.release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

std::vector<GLfloat> floats(GLenum name, int count) {
    std::vector<GLfloat> values(count);
    glGetFloatv(name, values.data());
    return values;
}

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A scene's state at its most hostile to text: each setting would hide, tint, move or garble the
// glyphs if print or create relied on it, and each must still be in place afterwards.
TEST(TextFont, DrawsThroughAndRestoresTheCallersState) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(64, 32));
    clearToBackground();

    // Set before create, so glyph bitmaps uploaded under these unpack settings would be shifted or
    // bit-reversed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    TextFont font;
    ASSERT_TRUE(font.create());

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, -2.0f, -5.0f);
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    // The matrix mode is left at GL_PROJECTION so the check below catches print switching modes
    // without switching back.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -0.5, 0.5, 1.0, 100.0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // GL_NEVER, blending with zero factors and culling both faces would each hide anything print
    // drew as shaded polygons.
    glDepthFunc(GL_NEVER);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(0.25f, 0.5f, 0.75f, 0.125f);
    // A list base of 7 would offset list numbers if print called lists through glCallLists without
    // setting its own base.
    glListBase(7);

    const std::vector<GLfloat> projection = floats(GL_PROJECTION_MATRIX, 16);
    const std::vector<GLfloat> modelView = floats(GL_MODELVIEW_MATRIX, 16);
    const std::vector<GLfloat> colour = floats(GL_CURRENT_COLOR, 4);
    const std::vector<GLfloat> raster = floats(GL_CURRENT_RASTER_POSITION, 4);
    const std::vector<GLfloat> polygonMode = floats(GL_POLYGON_MODE, 2);

    font.print(10.0f, 10.0f, "A");

    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_EQ(floats(GL_PROJECTION_MATRIX, 16), projection);
    EXPECT_EQ(floats(GL_MODELVIEW_MATRIX, 16), modelView);
    EXPECT_EQ(floats(GL_CURRENT_COLOR, 4), colour);
    EXPECT_EQ(floats(GL_CURRENT_RASTER_POSITION, 4), raster);
    EXPECT_EQ(floats(GL_POLYGON_MODE, 2), polygonMode);
    for (GLenum capability : {GL_LIGHTING, GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE})
        EXPECT_TRUE(glIsEnabled(capability)) << "capability 0x" << std::hex << capability;
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_NEVER);
    EXPECT_EQ(integer(GL_LIST_BASE), 7);
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 8);
    EXPECT_EQ(integer(GL_UNPACK_LSB_FIRST), GL_TRUE);
    EXPECT_EQ(integer(GL_UNPACK_SKIP_ROWS), 2);
    // Stack depths of 1 and attribute stacks of 0 show every push print made was popped again.
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(integer(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The glyph must still appear untinted at its place despite all of the above.
    EXPECT_TRUE(sameImage(readScreen(64, 32), expectedScreen(64, 32, {{10, 10, "A"}})));
    font.release();
}

} // namespace
} // namespace ostrel
