/*
 * Keeps a float RGB picture whose pixel lookup wraps both coordinates, so any drawing call may
 * reach past an edge and land on the opposite one. disc and line sweep a padded bounding box and
 * give each pixel a coverage value; blend clamps that value before mixing. blur repeats box
 * averages in place, and picture turns the floats into 8-bit RGBA.
 */
#include "gen/assets/canvas.h"

#include <algorithm>
#include <cmath>

namespace ostrel::gen {

Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb operator*(const Rgb& c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

Rgb operator+(const Rgb& a, const Rgb& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Canvas::Canvas(int width, int height, const Rgb& fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

Rgb& Canvas::at(int x, int y) {
    // The remainder keeps the sign of x, so -1 % 8 is -1 and adding the width gives 7. Its
    // magnitude is below the width, so one addition is enough for any int.
    x %= width_;
    y %= height_;
    if (x < 0)
        x += width_;
    if (y < 0)
        y += height_;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

const Rgb& Canvas::at(int x, int y) const {
    return const_cast<Canvas*>(this)->at(x, y);
}

void Canvas::blend(int x, int y, const Rgb& colour, float amount) {
    // Zero or negative coverage leaves the pixel alone, and amounts over 1 become 1, so the colour
    // replaces the pixel without overshooting it.
    if (amount <= 0.0f)
        return;
    Rgb& pixel = at(x, y);
    pixel = mix(pixel, colour, std::min(amount, 1.0f));
}

void Canvas::disc(float cx, float cy, float radius, const Rgb& colour, float amount, float soft) {
    const int x0 = static_cast<int>(std::floor(cx - radius - soft)),
              x1 = static_cast<int>(std::ceil(cx + radius + soft));
    const int y0 = static_cast<int>(std::floor(cy - radius - soft)),
              y1 = static_cast<int>(std::ceil(cy + radius + soft));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Cover runs from 1 at distance radius - soft/2 down to 0 at radius + soft/2, measured
            // to the pixel centre. For example, radius 4, soft 2 and a centre 4 away give (4 + 1 -
            // 4) / 2 = 0.5.
            const float cover = std::clamp((radius + 0.5f * soft - distance) / soft, 0.0f, 1.0f);
            blend(x, y, colour, amount * cover);
        }
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, const Rgb& colour, float amount) {
    const float half = 0.5f * width;
    // Padded by half the width plus one pixel, so the fading rim around the rounded ends falls
    // inside the sweep.
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - half - 1.0f));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1.0f));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - half - 1.0f));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1.0f));
    const float dx = x1 - x0, dy = y1 - y0;
    // The lower bound keeps a zero-length line from dividing by zero; such a line then paints a
    // round dot.
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
            // The pixel centre is projected onto the segment and clamped to its ends; measuring
            // the distance to that nearest point is what rounds the caps.
            const float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
            const float ex = px - t * dx, ey = py - t * dy;
            const float cover = std::clamp(half + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
            blend(x, y, colour, amount * cover);
        }
}

void Canvas::blur(int radius) {
    const float k = 1.0f / static_cast<float>(2 * radius + 1);
    std::vector<Rgb> line;
    for (int pass = 0; pass < 3; ++pass) {
        // Averages go into a separate line and are copied back once the whole row is done. Writing
        // them straight into the canvas would feed already averaged pixels into the later sums of
        // the same row.
        line.assign(static_cast<std::size_t>(width_), Rgb{});
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                Rgb sum;
                for (int d = -radius; d <= radius; ++d)
                    sum = sum + at(x + d, y);
                line[static_cast<std::size_t>(x)] = sum * k;
            }
            for (int x = 0; x < width_; ++x)
                at(x, y) = line[static_cast<std::size_t>(x)];
        }
        line.assign(static_cast<std::size_t>(height_), Rgb{});
        for (int x = 0; x < width_; ++x) {
            for (int y = 0; y < height_; ++y) {
                Rgb sum;
                for (int d = -radius; d <= radius; ++d)
                    sum = sum + at(x, y + d);
                line[static_cast<std::size_t>(y)] = sum * k;
            }
            for (int y = 0; y < height_; ++y)
                at(x, y) = line[static_cast<std::size_t>(y)];
        }
    }
}

RgbaPicture Canvas::picture() const {
    RgbaPicture out;
    out.width = static_cast<std::uint32_t>(width_);
    out.height = static_cast<std::uint32_t>(height_);
    out.rgba.reserve(pixels_.size() * 4);
    const auto byte = [](float v) {
        // Clamped before scaling: 0.5 gives 127.5, which lround makes 128, and 1.3 gives 255.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (const Rgb& p : pixels_)
        out.rgba.insert(out.rgba.end(), {byte(p.r), byte(p.g), byte(p.b), 255});
    return out;
}

} // namespace ostrel::gen
