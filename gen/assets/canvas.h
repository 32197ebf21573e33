// A floating-point RGB picture to paint textures on, with the few drawing operations they need, and
// its conversion to the bytes the image writer takes.
#pragma once

#include "textures/image_writer.h"

#include <cstdint>
#include <vector>

namespace ostrel::gen {

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

Rgb mix(const Rgb& a, const Rgb& b, float t);
Rgb operator*(const Rgb& c, float k);
Rgb operator+(const Rgb& a, const Rgb& b);

class Canvas {
  public:
    Canvas(int width, int height, const Rgb& fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    // Row 0 is the top of the picture. Coordinates wrap, so painting across an edge continues on
    // the opposite one and tiled textures show no seam.
    Rgb& at(int x, int y);
    const Rgb& at(int x, int y) const;

    // Covers the pixel with `colour` by `amount` (0 none, 1 all).
    void blend(int x, int y, const Rgb& colour, float amount);
    // A disc whose edge fades over `soft` pixels.
    void disc(float cx, float cy, float radius, const Rgb& colour, float amount, float soft = 1.0f);
    // A line of the given width, its ends rounded.
    void line(float x0, float y0, float x1, float y1, float width, const Rgb& colour, float amount);
    // Averages over a (2 r + 1) square, three passes: close to a Gaussian blur, wrapping at edges.
    void blur(int radius);

    // Sets every pixel to the mean of samples x samples calls of colour(x, y) spread over it, with
    // x and y in pixels from the top left: smooth edges for shapes given as formulas.
    template <typename Shader> void shade(int samples, Shader colour) {
        const float step = 1.0f / static_cast<float>(samples);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                Rgb sum;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                        sum = sum + colour(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step);
                at(x, y) = sum * (step * step);
            }
    }

    // Channels clamped to 0..1 and rounded; alpha 255.
    RgbaPicture picture() const;

  private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

} // namespace ostrel::gen
