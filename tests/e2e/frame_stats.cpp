// frame_stats PNG X Y W H: the mean red, green and blue (0 to 255) of a rectangle of a rendered frame,
// the standard deviation of its brightness and the percentage of warm pixels (red above blue by more
// than 80: flames, lanterns, autumn leaves), on one line ("R G B SD WARM"). X and Y count from the
// picture's top left. What the show test reads to tell an effect from the scene under it.
#include "textures/image_decoder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: frame_stats PNG X Y W H\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    ostrel::Bitmap24 picture;
    if (!ostrel::decodeImage(file, picture)) {
        std::fprintf(stderr, "frame_stats: cannot read %s\n", argv[1]);
        return 1;
    }
    const long x0 = std::atol(argv[2]), y0 = std::atol(argv[3]), w = std::atol(argv[4]),
               h = std::atol(argv[5]);
    if (x0 < 0 || y0 < 0 || w < 1 || h < 1 || x0 + w > picture.width || y0 + h > picture.height) {
        std::fprintf(stderr, "frame_stats: the rectangle is not inside the %ux%u picture\n", picture.width,
                     picture.height);
        return 1;
    }
    double sum[3] = {}, brightness = 0.0, brightnessSquared = 0.0, warm = 0.0;
    for (long y = y0; y < y0 + h; ++y) {
        // Bitmap rows run from the bottom of the picture up, three bytes blue, green, red.
        const std::uint8_t* row = picture.row(static_cast<std::uint32_t>(picture.height - 1 - y));
        for (long x = x0; x < x0 + w; ++x) {
            const std::uint8_t* pixel = row + 3 * x;
            const double r = pixel[2], g = pixel[1], b = pixel[0];
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
            const double level = (r + g + b) / 3.0;
            brightness += level;
            brightnessSquared += level * level;
            warm += r > b + 80.0 ? 1.0 : 0.0;
        }
    }
    const double n = static_cast<double>(w * h);
    const double mean = brightness / n;
    std::printf("%.0f %.0f %.0f %.0f %.1f\n", sum[0] / n, sum[1] / n, sum[2] / n,
                std::sqrt(std::fmax(0.0, brightnessSquared / n - mean * mean)), 100.0 * warm / n);
    return 0;
}
