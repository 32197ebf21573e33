// Compares a capture's files with what render and mix make of the same content.
//   compare_capture png A.png B.png
//       prints 'differing=N maxdiff=M': pixels that differ, and the largest channel difference
//   compare_capture wav A.wav B.wav OFFSET START COUNT
//       compares COUNT stereo frames of A from START with B from OFFSET + START; prints
//       'correlation=C maxdiff=M' (M in 16-bit steps)
//   compare_capture pixels A.png X,Y...
//       prints the colour of each point (from the picture's top left) as rrggbb, one word per
//       point on one line, as sample_pixels prints a window's
#include "textures/image_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 16-bit samples after the 44-byte header the engine's tools write.
std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& wav) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(wav[i] | (wav[i + 1] << 8)));
    return samples;
}

int comparePng(const char* a, const char* b) {
    ostrel::Bitmap24 first;
    ostrel::Bitmap24 second;
    if (!ostrel::decodeImage(readAll(a), first) || !ostrel::decodeImage(readAll(b), second) ||
        first.width != second.width || first.height != second.height) {
        std::fprintf(stderr, "compare_capture: cannot compare %s with %s\n", a, b);
        return 1;
    }
    std::size_t differing = 0;
    int largest = 0;
    for (std::uint32_t y = 0; y < first.height; ++y) {
        for (std::uint32_t x = 0; x < first.width * 3; x += 3) {
            int pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel = std::max(pixel, std::abs(first.row(y)[x + c] - second.row(y)[x + c]));
            differing += pixel != 0 ? 1 : 0;
            largest = std::max(largest, pixel);
        }
    }
    std::printf("differing=%zu maxdiff=%d\n", differing, largest);
    return 0;
}

int compareWav(const char* a, const char* b, long offset, long start, long count) {
    const std::vector<std::int16_t> first = samplesOf(readAll(a));
    const std::vector<std::int16_t> second = samplesOf(readAll(b));
    const auto begin = static_cast<std::size_t>(start) * 2;
    const auto length = static_cast<std::size_t>(count) * 2;
    const auto shifted = static_cast<std::size_t>(offset + start) * 2;
    if (begin + length > first.size() || shifted + length > second.size()) {
        std::fprintf(stderr, "compare_capture: span beyond the end of %s or %s\n", a, b);
        return 1;
    }
    double product = 0.0, firstEnergy = 0.0, secondEnergy = 0.0;
    int largest = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double x = first[begin + i];
        const double y = second[shifted + i];
        product += x * y;
        firstEnergy += x * x;
        secondEnergy += y * y;
        largest = std::max(largest, static_cast<int>(std::abs(x - y)));
    }
    const double correlation =
        firstEnergy > 0.0 && secondEnergy > 0.0 ? product / std::sqrt(firstEnergy * secondEnergy) : 0.0;
    std::printf("correlation=%.6f maxdiff=%d\n", correlation, largest);
    return 0;
}

int printPixels(const char* path, char** points, int count) {
    ostrel::Bitmap24 picture;
    if (!ostrel::decodeImage(readAll(path), picture)) {
        std::fprintf(stderr, "compare_capture: cannot read %s\n", path);
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        unsigned x = 0;
        unsigned y = 0;
        if (std::sscanf(points[i], "%u,%u", &x, &y) != 2 || x >= picture.width || y >= picture.height) {
            std::fprintf(stderr, "compare_capture: no point %s in %s\n", points[i], path);
            return 1;
        }
        // Rows run from the bottom, each pixel blue, green, red.
        const std::uint8_t* pixel = picture.row(picture.height - 1 - y) + std::size_t{x} * 3;
        std::printf("%s%02x%02x%02x", i == 0 ? "" : " ", pixel[2], pixel[1], pixel[0]);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "png" && argc == 4)
        return comparePng(argv[2], argv[3]);
    if (command == "wav" && argc == 7)
        return compareWav(argv[2], argv[3], std::atol(argv[4]), std::atol(argv[5]), std::atol(argv[6]));
    if (command == "pixels" && argc >= 4)
        return printPixels(argv[2], argv + 3, argc - 3);
    std::fprintf(stderr, "usage: compare_capture png A B | wav A B OFFSET START COUNT | pixels A X,Y...\n");
    return 2;
}
