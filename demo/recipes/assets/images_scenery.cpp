// The scenery's textures: grass, city windows, the sky, the hall floor and the tree card.
#include "demo/recipes/assets/pictures.h"
#include "demo/recipes/assets/show_objects.h"
#include "gen/assets/noise.h"
#include "gen/assets/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace ostrel::gen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Ramps of colours a palette picture may use: PCX keeps at most 256, so the window picture is
// painted freely and then every pixel snaps to the nearest of these.
std::vector<Rgb> windowPalette() {
    std::vector<Rgb> palette;
    const auto ramp = [&](const Rgb& from, const Rgb& to, int steps) {
        for (int i = 0; i < steps; ++i)
            palette.push_back(mix(from, to, static_cast<float>(i) / static_cast<float>(steps - 1)));
    };
    ramp({0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f}, 16);       // frames and shadows
    ramp({0.3f, 0.29f, 0.27f}, {0.8f, 0.78f, 0.74f}, 48);   // concrete
    ramp({0.75f, 0.5f, 0.2f}, {1.0f, 0.95f, 0.7f}, 40);     // lit rooms
    ramp({0.03f, 0.04f, 0.08f}, {0.35f, 0.42f, 0.55f}, 40); // dark glass
    return palette;
}

Rgb nearest(const std::vector<Rgb>& palette, const Rgb& c) {
    Rgb best = palette.front();
    float bestDistance = std::numeric_limits<float>::max();
    for (const Rgb& p : palette) {
        const float dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
        const float distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = p;
        }
    }
    return best;
}

} // namespace

Canvas paintGrass() {
    constexpr int kSide = 256;
    Canvas canvas(kSide, kSide);
    canvas.shade(1, [](float x, float y) {
        const float n = tiledFractal(x / 32.0f, y / 32.0f, kSide / 32, kSide / 32, 4, 21);
        const float fine = tiledNoise(x / 4.0f, y / 4.0f, kSide / 4, kSide / 4, 22);
        return mix({0.08f, 0.22f, 0.05f}, {0.34f, 0.55f, 0.14f}, 0.75f * n + 0.25f * fine);
    });
    Random random(0x67A55ull);
    for (int i = 0; i < 2600; ++i) {
        const float x = random.range(0.0f, kSide), y = random.range(0.0f, kSide);
        const float angle = random.range(-0.6f, 0.6f);
        const float length = random.range(5.0f, 13.0f);
        const Rgb colour = mix({0.12f, 0.35f, 0.06f}, {0.55f, 0.78f, 0.25f}, random.unit());
        canvas.line(x, y, x + length * std::sin(angle), y - length * std::cos(angle), 1.1f, colour, 0.55f);
    }
    for (int i = 0; i < 40; ++i) {
        const float x = random.range(0.0f, kSide), y = random.range(0.0f, kSide);
        canvas.disc(x, y, 1.2f, random.unit() < 0.5f ? Rgb{1.0f, 0.9f, 0.3f} : Rgb{0.95f, 0.95f, 1.0f}, 0.8f);
    }
    return canvas;
}

Canvas paintWindows() {
    constexpr int kSide = 128;
    constexpr int kCell = 32; // one window per cell, four floors of four
    Canvas canvas(kSide, kSide);
    canvas.shade(1, [](float x, float y) {
        const float n = tiledFractal(x / 16.0f, y / 16.0f, kSide / 16, kSide / 16, 3, 31);
        const float v = 0.45f + 0.2f * n;
        return Rgb{v, v * 0.98f, v * 0.93f};
    });
    Random random(0x317D0Full);
    for (int row = 0; row < kSide / kCell; ++row)
        for (int column = 0; column < kSide / kCell; ++column) {
            const int x0 = column * kCell + 6, x1 = column * kCell + 26;
            const int y0 = row * kCell + 7, y1 = row * kCell + 25;
            const bool lit = random.unit() < 0.45f;
            const float warmth = random.unit();
            for (int y = y0 - 1; y <= y1 + 1; ++y)
                for (int x = x0 - 1; x <= x1 + 1; ++x) {
                    if (y < y0 || y > y1 || x < x0 || x > x1) {
                        canvas.at(x, y) = {0.12f, 0.12f, 0.12f};
                        continue;
                    }
                    const float t = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
                    Rgb c;
                    if (lit) {
                        c = mix({1.0f, 0.93f, 0.65f}, {0.85f, 0.58f, 0.25f}, t * (0.6f + 0.4f * warmth));
                    } else {
                        const float streak = std::fabs(static_cast<float>(x - x0) -
                                                       0.8f * static_cast<float>(y - y0) - 6.0f) < 2.5f
                                                 ? 1.0f
                                                 : 0.0f;
                        c = mix({0.05f, 0.06f, 0.11f}, {0.3f, 0.36f, 0.5f},
                                0.15f + 0.6f * streak * (1.0f - t));
                    }
                    // A mullion splits each window in two.
                    if (x == (x0 + x1) / 2)
                        c = {0.12f, 0.12f, 0.12f};
                    canvas.at(x, y) = c;
                }
            // A pale sill under the window.
            for (int x = x0 - 2; x <= x1 + 2; ++x) {
                canvas.at(x, y1 + 2) = {0.75f, 0.73f, 0.7f};
                canvas.at(x, y1 + 3) = {0.28f, 0.27f, 0.26f};
            }
        }
    const std::vector<Rgb> palette = windowPalette();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            canvas.at(x, y) = nearest(palette, canvas.at(x, y));
    return canvas;
}

Canvas paintSky() {
    constexpr int kWidth = 512, kHeight = 256;
    Canvas canvas(kWidth, kHeight);
    // v runs from the dome's lowest ring (bottom row) to the zenith (top row).
    const auto elevationAt = [](float y) {
        const float v = 1.0f - y / kHeight;
        return v * (90.0f + kSkyLowestDegrees) - kSkyLowestDegrees;
    };
    canvas.shade(1, [&](float x, float y) {
        const float e = elevationAt(y);
        // The glow is strongest in one direction; the picture wraps twice around the dome, so the
        // cosine has whole periods across it.
        const float side = 0.7f + 0.3f * std::cos(2.0f * kPi * x / kWidth);
        const Rgb ground{0.10f, 0.07f, 0.12f}, horizon{1.0f, 0.55f, 0.22f}, rose{0.62f, 0.30f, 0.42f},
            violet{0.16f, 0.12f, 0.34f}, night{0.015f, 0.02f, 0.07f};
        if (e < 0.0f)
            return mix(horizon * side, ground, smoothstep(0.0f, 6.0f, -e));
        if (e < 8.0f)
            return mix(horizon * side, rose, smoothstep(0.0f, 8.0f, e));
        if (e < 28.0f)
            return mix(rose, violet, smoothstep(8.0f, 28.0f, e));
        return mix(violet, night, smoothstep(28.0f, 65.0f, e));
    });
    // Faint cloud streaks low over the horizon.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float e = elevationAt(static_cast<float>(y) + 0.5f);
            const float band = std::exp(-std::pow((e - 6.0f) / 3.0f, 2.0f));
            const float n = tiledFractal(static_cast<float>(x) / 64.0f, static_cast<float>(y) / 6.0f,
                                         kWidth / 64, kHeight / 6 + 1, 3, 41);
            canvas.blend(x, y, {0.35f, 0.18f, 0.25f}, band * smoothstep(0.45f, 0.75f, n) * 0.7f);
        }
    Random random(0x57A125ull);
    for (int i = 0; i < 900; ++i) {
        const float x = random.range(0.0f, kWidth), y = random.range(0.0f, kHeight);
        const float e = elevationAt(y);
        const float visible = smoothstep(12.0f, 40.0f, e);
        const float bright = random.unit();
        const Rgb tint = mix({0.8f, 0.85f, 1.0f}, {1.0f, 0.92f, 0.8f}, random.unit());
        if (bright > 0.97f) {
            canvas.disc(x, y, 3.0f, tint, 0.15f * visible, 3.0f);
            canvas.disc(x, y, 1.1f, tint, visible, 1.0f);
        } else {
            canvas.disc(x, y, 0.6f, tint, visible * (0.3f + 0.7f * bright), 1.0f);
        }
    }
    return canvas;
}

Canvas paintFloor() {
    constexpr int kSide = 256;
    constexpr int kTile = 64;
    constexpr int kGrout = 3;
    Canvas canvas(kSide, kSide);
    Random random(0xF1002ull);
    std::vector<float> tileShade;
    for (int i = 0; i < (kSide / kTile) * (kSide / kTile); ++i)
        tileShade.push_back(random.range(-0.04f, 0.04f));
    canvas.shade(2, [&](float x, float y) {
        const int tx = static_cast<int>(x) / kTile, ty = static_cast<int>(y) / kTile;
        const float lx = x - static_cast<float>(tx * kTile), ly = y - static_cast<float>(ty * kTile);
        if (lx < kGrout || ly < kGrout)
            return Rgb{0.3f, 0.29f, 0.27f};
        const bool light = (tx + ty) % 2 == 0;
        // Marble veins: where the noise crosses its middle value.
        const float n = tiledFractal(x / 32.0f, y / 32.0f, kSide / 32, kSide / 32, 4, light ? 51u : 52u);
        const float vein = std::exp(-std::pow((n - 0.5f) * 45.0f, 2.0f));
        Rgb c = light ? mix({0.80f, 0.78f, 0.72f}, {0.62f, 0.60f, 0.58f}, vein)
                      : mix({0.13f, 0.15f, 0.21f}, {0.28f, 0.30f, 0.38f}, vein);
        c = c * (1.0f + tileShade[static_cast<std::size_t>(ty * (kSide / kTile) + tx)]);
        // A slight bevel: lit top-left edges, shaded bottom-right ones.
        if (lx < kGrout + 2 || ly < kGrout + 2)
            c = c * 1.12f;
        else if (lx > kTile - 3 || ly > kTile - 3)
            c = c * 0.85f;
        return c;
    });
    return canvas;
}

TreePictures paintTree() {
    constexpr int kSide = 256;
    // The card is 2 units wide and 3 tall, so shapes are laid out in card units and squeezed into
    // the square picture. The crown keeps clear of the picture's edges: textures repeat, and
    // filtering across the top edge would otherwise show leaf pixels as a seam on the next tile.
    struct Blob {
        float x, y, radius, tone;
    };
    Random random(0x7EE5ull);
    std::vector<Blob> blobs;
    for (int i = 0; i < 150; ++i) {
        const float a = random.range(0.0f, 2.0f * kPi);
        const float d = std::sqrt(random.unit());
        blobs.push_back({0.66f * d * std::cos(a), 1.85f + 0.78f * d * std::sin(a), random.range(0.09f, 0.22f),
                         random.unit()});
    }
    const auto cardX = [](float px) { return 2.0f * px / kSide - 1.0f; };
    const auto cardY = [](float py) { return 3.0f * (1.0f - py / kSide); };

    TreePictures tree{Canvas(kSide, kSide), Canvas(kSide, kSide)};
    tree.mask.shade(3, [&](float px, float py) {
        const float x = cardX(px), y = cardY(py);
        const float ragged = 0.85f + 0.3f * tiledNoise(px / 6.0f, py / 6.0f, kSide / 4, kSide / 4, 61);
        for (const Blob& b : blobs)
            if (std::hypot(x - b.x, y - b.y) < b.radius * ragged)
                return Rgb{1, 1, 1};
        const float trunk = 0.07f + 0.05f * std::max(0.0f, 1.0f - y);
        if (y < 1.6f && std::fabs(x + 0.03f * std::sin(3.0f * y)) < trunk)
            return Rgb{1, 1, 1};
        return Rgb{};
    });
    tree.colour.shade(2, [&](float px, float py) {
        const float x = cardX(px), y = cardY(py);
        // Later blobs lie on top; each is lit from the upper left and darker towards the crown's core.
        for (auto b = blobs.rbegin(); b != blobs.rend(); ++b) {
            const float dx = (x - b->x) / b->radius, dy = (y - b->y) / b->radius;
            if (dx * dx + dy * dy < 1.15f) {
                const float light = std::clamp(0.6f - 0.45f * dx + 0.45f * dy, 0.0f, 1.0f);
                // Clusters of single leaves: fine noise pushed towards light and dark.
                const float leaf = smoothstep(0.3f, 0.7f, tiledFractal(px / 3.0f, py / 3.0f, 86, 86, 2, 62));
                const Rgb dark{0.05f, 0.17f, 0.04f}, bright{0.45f, 0.70f, 0.20f};
                return mix(dark, bright, 0.5f * light + 0.2f * b->tone + 0.3f * leaf);
            }
        }
        if (y < 1.7f && std::fabs(x) < 0.14f) {
            const float bark = tiledNoise(px / 1.5f, py / 12.0f, kSide * 2 / 3, kSide / 12, 63);
            return mix(Rgb{0.22f, 0.13f, 0.07f}, Rgb{0.42f, 0.28f, 0.16f}, bark) *
                   (1.0f - 1.5f * std::fabs(x));
        }
        // Outside the outline: a dark green, so filtering at the cut edge blends towards leaf colour.
        return Rgb{0.1f, 0.22f, 0.07f};
    });
    return tree;
}

} // namespace ostrel::gen
