// The show's pictures: the loading picture and the props' textures, and the file of each. The
// scenery textures are in images_scenery.cpp.
#include "demo/recipes/assets/pictures.h"
#include "demo/recipes/generators.h"
#include "gen/assets/asset_file.h"
#include "gen/assets/font5x7.h"
#include "gen/assets/noise.h"
#include "textures/image_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace ostrel::gen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Calls cell(x, y) for the top-left pixel of every set font pixel of `text`, each `size` pixels wide.
template <typename Cell>
void forEachTextPixel(std::string_view text, int left, int top, int size, Cell cell) {
    // Each character starts kGlyphAdvance font columns after the one before, and every font pixel
    // becomes a size by size cell, so with size 12 the third character (i = 2) begins 2 *
    // kGlyphAdvance * 12 pixels right of left.
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < kGlyphRows; ++row)
            for (int column = 0; column < kGlyphColumns; ++column)
                if (glyphPixel(text[i], column, row))
                    cell(left + (static_cast<int>(i) * kGlyphAdvance + column) * size, top + row * size);
}

// Blends a size by size square whose top-left corner is (left, top); the shadow and glow layers
// use amount 1 so every cell the text touches is fully covered before blurring.
void fillBlock(Canvas& canvas, int left, int top, int size, const Rgb& colour, float amount) {
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x)
            canvas.blend(x, y, colour, amount);
}

} // namespace

// Paints in layers whose order matters: the gradient, then the blurred shadow darkening it, the
// blurred glow added on top, and only then the solid lettering, so neither blur softens the
// letters.
Canvas paintLoading() {
    constexpr int kSide = 512;
    Canvas canvas(kSide, kSide);
    canvas.shade(1, [](float x, float y) {
        const float t = y / kSide;
        // dx and dy are offsets from a point just above the centre, in picture widths, so the glow
        // term is exp(0) = 1 there and about exp(-6 * 0.5525) ≈ 0.036 at a bottom corner.
        const float dx = (x - 0.5f * kSide) / kSide, dy = (y - 0.45f * kSide) / kSide;
        const float centre = std::exp(-6.0f * (dx * dx + dy * dy));
        const Rgb top{0.01f, 0.02f, 0.07f}, bottom{0.03f, 0.07f, 0.20f};
        return mix(top, bottom, t) + Rgb{0.03f, 0.06f, 0.14f} * centre;
    });

    constexpr std::string_view kTitle = "OSTREL";
    constexpr int kBlock = 12;
    // Centres the title: it is textColumns(kTitle) font columns of kBlock pixels each, and the
    // leftover width is split evenly on both sides.
    const int left = (kSide - textColumns(kTitle) * kBlock) / 2;
    const int top = 196;

    // A soft shadow below and to the right, then a cool glow around the letters.
    Canvas shadow(kSide, kSide);
    // The shadow is the title moved 7 pixels right and down, drawn white so its red channel can
    // later serve as a 0-to-1 darkening weight.
    forEachTextPixel(kTitle, left + 7, top + 7, kBlock, [&](int x, int y) {
        fillBlock(shadow, x, y, kBlock, {1, 1, 1}, 1.0f);
    });
    shadow.blur(4);
    Canvas glow(kSide, kSide);
    forEachTextPixel(kTitle, left, top, kBlock, [&](int x, int y) {
        fillBlock(glow, x, y, kBlock, {0.35f, 0.6f, 1.0f}, 1.0f);
    });
    // The glow is blurred more than twice as widely as the shadow, so it spreads beyond the
    // letters on every side.
    glow.blur(9);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            Rgb& pixel = canvas.at(x, y);
            // Full shadow (red 1) scales the background by 0.3, and 90% of the glow colour is
            // added on top.
            pixel = pixel * (1.0f - 0.7f * shadow.at(x, y).r) + glow.at(x, y) * 0.9f;
        }

    // Each font pixel a bevelled block, white-gold at the top to deep orange at the bottom.
    forEachTextPixel(kTitle, left, top, kBlock, [&](int x0, int y0) {
        for (int y = y0; y < y0 + kBlock; ++y)
            for (int x = x0; x < x0 + kBlock; ++x) {
                // t is measured over the whole glyph height, not one block, so the gradient spans
                // each letter: it switches from the pale-gold ramp to the orange ramp halfway down
                // the glyph, at t = 0.5.
                const float t = static_cast<float>(y - top) / (kGlyphRows * kBlock);
                Rgb c = t < 0.5f ? mix({1.0f, 0.98f, 0.88f}, {1.0f, 0.80f, 0.35f}, t * 2.0f)
                                 : mix({0.85f, 0.45f, 0.12f}, {1.0f, 0.70f, 0.30f}, (t - 0.5f) * 2.0f);
                const int ix = x - x0, iy = y - y0;
                // The first row and column of each block are brightened and the last ones
                // darkened, giving a raised bevel; a corner on both, like the top-right, takes the
                // brighter branch because it is tested first.
                if (ix == 0 || iy == 0)
                    c = c * 1.15f;
                else if (ix == kBlock - 1 || iy == kBlock - 1)
                    c = c * 0.7f;
                // Assigned rather than blended, so the letters fully cover the shadow and glow
                // beneath them.
                canvas.at(x, y) = c;
            }
    });

    // A thin line fading at both ends, and the small loading note under it.
    const int lineY = top + kGlyphRows * kBlock + 34;
    for (int x = 80; x < kSide - 80; ++x) {
        // fade is a half sine over x = 80 to 431: 0 at x = 80, 1 at the middle (x = 256) and close
        // to 0 at the right end.
        const float fade = std::sin(kPi * static_cast<float>(x - 80) / (kSide - 160));
        // A 90% centre row with 25% rows above and below gives a soft three-pixel line.
        canvas.blend(x, lineY, {0.55f, 0.75f, 1.0f}, 0.9f * fade);
        canvas.blend(x, lineY - 1, {0.55f, 0.75f, 1.0f}, 0.25f * fade);
        canvas.blend(x, lineY + 1, {0.55f, 0.75f, 1.0f}, 0.25f * fade);
    }
    constexpr std::string_view kNote = "LOADING...";
    constexpr int kSmall = 2;
    // The note is centred the same way as the title, at 2-pixel blocks, 16 pixels under the line.
    forEachTextPixel(kNote, (kSide - textColumns(kNote) * kSmall) / 2, lineY + 16, kSmall, [&](int x, int y) {
        fillBlock(canvas, x, y, kSmall, {0.65f, 0.78f, 0.95f}, 1.0f);
    });
    return canvas;
}

Canvas paintChrome() {
    constexpr int kSide = 256;
    Canvas canvas(kSide, kSide);
    canvas.shade(2, [](float x, float y) {
        // A gently wavy horizon splits a bright sky from a warm ground, as chrome mirrors them.
        const float wave = 3.0f * std::sin(2.0f * kPi * x / kSide) + 1.5f * std::sin(6.0f * kPi * x / kSide);
        // wave moves the horizon at most 4.5 pixels; its sines make one and three whole cycles
        // across the width, so the left and right edges match.
        const float t = (y + wave) / kSide;
        Rgb c;
        if (t < 0.5f) {
            const float s = t / 0.5f;
            // Squaring s keeps the deep blue over most of the sky and brightens it only near the
            // horizon, while the square root below makes the ground lighten quickly from dark
            // brown just under the horizon.
            c = mix({0.25f, 0.42f, 0.85f}, {0.92f, 0.96f, 1.0f}, s * s);
        } else {
            const float s = (t - 0.5f) / 0.5f;
            c = mix({0.22f, 0.12f, 0.05f}, {1.0f, 0.86f, 0.55f}, std::sqrt(s));
        }
        // Thin bright streaks catch the light.
        const float streak = std::exp(-std::pow((t - 0.22f) * 60.0f, 2.0f)) +
                             0.7f * std::exp(-std::pow((t - 0.78f) * 45.0f, 2.0f));
        // Narrow bands at t = 0.22 and t = 0.78 add up to 0.6 and 0.42 of white, falling to half
        // about 3.5 and 4.7 pixels from their centres.
        return c + Rgb{1, 1, 1} * (0.6f * streak);
    });
    return canvas;
}

Canvas paintMetal() {
    constexpr int kSide = 256;
    constexpr int kPanel = 128;
    Canvas canvas(kSide, kSide);
    canvas.shade(1, [](float x, float y) {
        // Brushing: noise stretched along x; the lattice periods divide the picture so it tiles.
        const float brushed = tiledFractal(x / 32.0f, y / 2.0f, kSide / 32, kSide / 2, 3, 11);
        // One cycle along x + y over kSide still matches across both edges, since moving a whole
        // side changes x + y by kSide.
        const float sheen = 0.06f * std::sin(2.0f * kPi * (x + y) / kSide);
        const float v = 0.52f + 0.22f * (brushed - 0.5f) + sheen;
        return Rgb{v, v * 1.01f, v * 1.04f};
    });
    // Panel seams.
    for (int i = 0; i < kSide; ++i)
        for (int s = 0; s < kSide; s += kPanel) {
            // At s = 0 and 128 the first row and column are darkened and the next ones lightened,
            // so each seam reads as a groove with a lit lip, splitting the tile into 2 by 2
            // panels.
            canvas.blend(s, i, {0.12f, 0.12f, 0.13f}, 0.8f);
            canvas.blend(i, s, {0.12f, 0.12f, 0.13f}, 0.8f);
            canvas.blend(s + 1, i, {0.85f, 0.85f, 0.88f}, 0.35f);
            canvas.blend(i, s + 1, {0.85f, 0.85f, 0.88f}, 0.35f);
        }
    // Domed rivets along each panel's edges, lit from the top left.
    const auto rivet = [&](float cx, float cy) {
        // The shadow disc sits 1.5 pixels down and right and is drawn first, so the dome covers
        // all but its offset edge.
        canvas.disc(cx + 1.5f, cy + 1.5f, 5.5f, {0.1f, 0.1f, 0.1f}, 0.5f, 2.0f);
        for (int y = static_cast<int>(cy) - 6; y <= static_cast<int>(cy) + 6; ++y)
            for (int x = static_cast<int>(cx) - 6; x <= static_cast<int>(cx) + 6; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f - cx) / 5.0f;
                const float dy = (static_cast<float>(y) + 0.5f - cy) / 5.0f;
                const float r2 = dx * dx + dy * dy;
                if (r2 >= 1.0f)
                    continue;
                // The rivet is a hemisphere of radius 5 pixels: nz is its height and light its dot
                // product with a direction from the upper left towards the viewer; at the centre
                // light = 0.7 and v = 0.25 + 0.35 + 0.5 * 0.7^12 ≈ 0.607.
                const float nz = std::sqrt(1.0f - r2);
                const float light = std::max(0.0f, (-0.5f * dx - 0.5f * dy + 0.7f * nz));
                const float spot = std::pow(light, 12.0f);
                const float v = 0.25f + 0.5f * light + 0.5f * spot;
                // The alpha reaches 1 once r2 ≤ 5/6, so only the outer rim fades into the metal.
                canvas.blend(x, y, {v, v, v * 1.03f}, std::min(1.0f, (1.0f - r2) * 6.0f));
            }
    };
    for (int py = 0; py < kSide; py += kPanel)
        for (int px = 0; px < kSide; px += kPanel)
            for (int k = 0; k < 5; ++k) {
                // Rivets sit 10, 37, 64, 91 and 118 pixels along each panel's top and left edges;
                // for k = 0 both calls land on the corner (10, 10).
                const float along = 10.0f + 27.0f * static_cast<float>(k);
                rivet(static_cast<float>(px) + along, static_cast<float>(py) + 10.0f);
                rivet(static_cast<float>(px) + 10.0f, static_cast<float>(py) + along);
            }
    return canvas;
}

Canvas paintFlag() {
    constexpr int kWidth = 256, kHeight = 128;
    Canvas canvas(kWidth, kHeight);
    canvas.shade(4, [](float x, float y) {
        const Rgb navy{0.06f, 0.14f, 0.38f}, ivory{0.95f, 0.93f, 0.85f}, ember{0.85f, 0.25f, 0.12f},
            gold{1.0f, 0.78f, 0.2f};
        // Three bands with thin ivory lines between, the lower ones cut diagonally at the hoist.
        Rgb c = navy;
        const float slant = y - 0.35f * x;
        // Ember needs y - 0.35x > 30, so on the line y = 64 it reaches only to x ≈ 97, while the
        // bottom row (y = 127, limit x ≈ 277) is ember all the way across.
        if (y > 64.0f && slant > 30.0f)
            c = ember;
        if (std::fabs(y - 64.0f) < 4.0f && x > 0.0f)
            c = ivory;
        // The diagonal ivory line is kept below y = 60 so it starts at the horizontal line rather
        // than crossing the navy band.
        if (std::fabs(slant - 30.0f) < 4.0f && y > 60.0f)
            c = ivory;
        // The emblem on the hoist: an eight-pointed star in a ring.
        const float dx = x - 50.0f, dy = y - 31.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::atan2(dy, dx);
        // The star's radius swings between 7 and 20 with |cos 4a|, whose eight peaks make the
        // eight points; the sixth power keeps the points thin.
        const float star = 7.0f + 13.0f * std::pow(std::fabs(std::cos(4.0f * a)), 6.0f);
        if (r < 27.0f && r > 23.0f)
            c = gold;
        if (r < star)
            c = gold;
        // Tested last so a navy dot of radius 3.5 is cut out of the gold star's centre.
        if (r < 3.5f)
            c = navy;
        // A little cloth texture: faint weave.
        const float weave = 0.03f * std::sin(x * 3.1f) * std::sin(y * 3.1f);
        // The weave shifts brightness by at most 3% either way.
        return c * (1.0f + weave);
    });
    return canvas;
}

// The chain of && stops at the first failed write, leaving the later files unwritten; the tree is
// painted once up front because its colour and mask go to two files.
bool writeImages(const std::filesystem::path& folder) {
    const TreePictures tree = paintTree();
    return writePictureFile(folder, "tex_loading.jpg", paintLoading().picture(), ImageFileType::Jpeg,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_chrome.png", paintChrome().picture(), ImageFileType::Png,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_metal.png", paintMetal().picture(), ImageFileType::Png,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_grass.bmp", paintGrass().picture(), ImageFileType::Bmp,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_windows.pcx", paintWindows().picture(), ImageFileType::Pcx,
                            StoredPixels::Palette8) &&
           writePictureFile(folder, "tex_leaves.png", tree.colour.picture(), ImageFileType::Png,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_leaves_mask.png", tree.mask.picture(), ImageFileType::Png,
                            StoredPixels::Grey8) &&
           writePictureFile(folder, "tex_sky.jpg", paintSky().picture(), ImageFileType::Jpeg,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_flag.png", paintFlag().picture(), ImageFileType::Png,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_floor.jpg", paintFloor().picture(), ImageFileType::Jpeg,
                            StoredPixels::Rgb24) &&
           writeEffectPictures(folder);
}

} // namespace ostrel::gen
