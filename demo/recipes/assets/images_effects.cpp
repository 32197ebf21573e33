// The effects' pictures: the firework bursts a sprite plays frame by frame (colour and mask files
// numbered from 001) and the card of the screen a live camera picture is copied onto.
#include "demo/recipes/assets/pictures.h"
#include "gen/assets/asset_file.h"
#include "gen/assets/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace ostrel::gen {

namespace {

constexpr int kBurstSide = 128;
// Lengths below are drawn for 64 pixels and scaled to the side.
constexpr float kPx = kBurstSide / 64.0f;
constexpr int kSparks = 22;

// The burst's brightness alone, white on black: sparks fly out from the centre, slow down, sag
// under their weight and fade, after a flash at the start. Every frame draws the same sparks.
Canvas burstLight(int frame, int frames) {
    Canvas light(kBurstSide, kBurstSide);
    const float f = (static_cast<float>(frame) + 0.5f) / static_cast<float>(frames);
    const float centre = 0.5f * kBurstSide;
    const float reach = 0.44f * kBurstSide * (1.0f - std::pow(1.0f - f, 2.4f));
    const float sag = 9.0f * kPx * f * f;
    const float fade = std::pow(1.0f - f, 1.2f);
    const Rgb white{1, 1, 1};
    Random random(0xB0011ull);
    for (int k = 0; k < kSparks; ++k) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * (static_cast<float>(k) + random.range(-0.3f, 0.3f)) / kSparks;
        const float speed = random.range(0.7f, 1.0f);
        const float twinkle = random.range(0.0f, 6.28f);
        const float head = reach * speed;
        const float tail = head * (1.0f - 0.45f * (1.0f - f));
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float hx = centre + dx * head, hy = centre + dy * head + sag;
        const float tx = centre + dx * tail, ty = centre + dy * tail + 0.6f * sag;
        const float glow = fade * (0.75f + 0.25f * std::sin(twinkle + 11.0f * f));
        light.line(tx, ty, hx, hy, 1.8f * kPx, white, 0.8f * glow);
        light.disc(hx, hy, 2.2f * kPx, white, glow, 1.2f * kPx);
    }
    const float flash = std::pow(std::max(0.0f, 1.0f - 3.0f * f), 2.0f);
    if (flash > 0.0f)
        light.disc(centre, centre, (4.0f + 10.0f * f) * kPx, white, flash, 4.0f * kPx);
    light.blur(1);
    return light;
}

// The mask: the light made opaque well before its brightest, so the sparks stand solid against
// the sky and only their glow is see-through.
Canvas burstMask(const Canvas& light) {
    Canvas mask(light.width(), light.height());
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x) {
            const float level = std::min(1.0f, 2.2f * light.at(x, y).r);
            mask.at(x, y) = {level, level, level};
        }
    return mask;
}

// Hot colours near white where the light is strongest, cooling to `cool` as the burst ages.
Canvas burstColour(const Canvas& light, int frame, int frames, const Rgb& hot, const Rgb& cool) {
    const float age = static_cast<float>(frame) / static_cast<float>(std::max(1, frames - 1));
    const Rgb hue = mix(hot, cool, age);
    Canvas colour(light.width(), light.height());
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x) {
            const float level = std::min(1.0f, light.at(x, y).r * 1.6f);
            colour.at(x, y) = mix(hue, Rgb{1, 1, 0.9f}, level * level);
        }
    return colour;
}

std::string numbered(const char* prefix, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%03d.png", prefix, number);
    return name;
}

} // namespace

// Lit from inside: nearly white-yellow where the flame is, deepening to red towards the rims,
// with the darker bamboo hoops that hold the paper in shape. Row 0 is the lantern's top.
Canvas paintLanternPaper() {
    constexpr int kSize = 64;
    Canvas paper(kSize, kSize);
    paper.shade(2, [](float, float y) {
        const float v = y / kSize;                                         // 0 top, 1 bottom
        const float glow = std::exp(-std::pow((v - 0.62f) / 0.28f, 2.0f)); // the flame sits low
        Rgb colour = mix({0.55f, 0.08f, 0.04f}, {1.0f, 0.93f, 0.6f}, glow);
        const float hoop = std::fmod(v * 5.0f, 1.0f);
        if (hoop < 0.08f || v < 0.05f || v > 0.95f)
            colour = colour * 0.55f;
        return colour;
    });
    return paper;
}

Canvas paintScreenCard() {
    // Flat, so a screen that shows it instead of a live picture is plain to see.
    return Canvas(256, 256, Rgb{0.05f, 0.08f, 0.22f});
}

bool writeEffectPictures(const std::filesystem::path& folder) {
    for (int frame = 0; frame < kBurstFrames; ++frame) {
        const Canvas light = burstLight(frame, kBurstFrames);
        const int number = frame + 1;
        if (!writePictureFile(folder, numbered("spr_burstmask", number), burstMask(light).picture(),
                              ImageFileType::Png, StoredPixels::Grey8) ||
            !writePictureFile(
                folder, numbered("spr_gold", number),
                burstColour(light, frame, kBurstFrames, {1.0f, 0.75f, 0.25f}, {0.9f, 0.2f, 0.1f}).picture(),
                ImageFileType::Png, StoredPixels::Rgb24) ||
            !writePictureFile(
                folder, numbered("spr_aqua", number),
                burstColour(light, frame, kBurstFrames, {0.5f, 1.0f, 0.9f}, {0.6f, 0.2f, 1.0f}).picture(),
                ImageFileType::Png, StoredPixels::Rgb24))
            return false;
    }
    return writePictureFile(folder, "tex_screen.png", paintScreenCard().picture(), ImageFileType::Png,
                            StoredPixels::Rgb24) &&
           writePictureFile(folder, "tex_lantern.png", paintLanternPaper().picture(), ImageFileType::Png,
                            StoredPixels::Rgb24);
}

} // namespace ostrel::gen
