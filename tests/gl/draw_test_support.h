// Frames read back from the offscreen context, where scene points land in them, and golden images.
//
// Golden images live in tests/gl/golden. A frame is compared pixel by pixel with a tolerance that
// absorbs the rounding of different Mesa drivers. To refresh them after an intended change of the
// drawing, run the suite with OSTREL_UPDATE_GOLDEN=1: each golden test then writes its PNG into the
// source tree instead of comparing (and passes). Look at the new pictures before committing them.
#pragma once

#include "anim/vector3.h"
#include "textures/bitmap24.h"
#include "textures/image_decoder.h"
#include "textures/image_writer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace ostrel::test {

using Rgb = std::array<int, 3>;

inline Rgb rgbOf(const Vector3& colour) {
    return {static_cast<int>(std::lround(colour.x * 255.0f)),
            static_cast<int>(std::lround(colour.y * 255.0f)),
            static_cast<int>(std::lround(colour.z * 255.0f))};
}

inline Rgb mix(const Rgb& over, const Rgb& under, float opacity) {
    Rgb out{};
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = static_cast<int>(std::lround(opacity * static_cast<float>(over[i]) +
                                              (1.0f - opacity) * static_cast<float>(under[i])));
    return out;
}

inline Rgb scaled(const Rgb& colour, float factor) {
    return mix(colour, {0, 0, 0}, factor);
}

inline int maxDifference(const Rgb& a, const Rgb& b) {
    int worst = 0;
    for (std::size_t i = 0; i < 3; ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

inline std::string describe(const Rgb& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance) {
    if (maxDifference(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << describe(actual) << ", expected " << describe(expected) << " within " << tolerance;
}

// The whole framebuffer after a frame, with the matrices and viewport the frame ended with, so
// LightWave points can be followed to the pixel that shows them.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows from the bottom, as OpenGL counts them
    std::array<double, 16> projection{};
    std::array<GLint, 4> viewport{};

    static Frame capture(int width, int height) {
        Frame frame;
        frame.width = width;
        frame.height = height;
        frame.rgb.resize(static_cast<std::size_t>(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
        glGetDoublev(GL_PROJECTION_MATRIX, frame.projection.data());
        glGetIntegerv(GL_VIEWPORT, frame.viewport.data());
        return frame;
    }

    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    // The pixel showing a LightWave point: the camera's view sits in the projection, and drawing
    // mirrors z.
    Rgb seen(const Vector3& point) const {
        static constexpr std::array<double, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        double x = 0.0, y = 0.0, z = 0.0;
        gluProject(point.x, point.y, -static_cast<double>(point.z), kIdentity.data(), projection.data(),
                   viewport.data(), &x, &y, &z);
        const int px = static_cast<int>(std::floor(x));
        const int py = static_cast<int>(std::floor(y));
        EXPECT_TRUE(px >= 0 && px < width && py >= 0 && py < height)
            << "point " << point.x << ", " << point.y << ", " << point.z << " is off the frame";
        return at(std::clamp(px, 0, width - 1), std::clamp(py, 0, height - 1));
    }
};

// Compares with tests/gl/golden/<name>.png, or writes it when OSTREL_UPDATE_GOLDEN=1.
inline void expectGolden(const Frame& frame, const std::string& name, int tolerance = 8) {
    const std::filesystem::path path = std::filesystem::path(OSTREL_GOLDEN_DIR) / (name + ".png");
    const auto toPicture = [&frame] {
        RgbaPicture picture;
        picture.width = static_cast<std::uint32_t>(frame.width);
        picture.height = static_cast<std::uint32_t>(frame.height);
        for (int y = frame.height - 1; y >= 0; --y) // pictures start with the top row
            for (int x = 0; x < frame.width; ++x) {
                const Rgb p = frame.at(x, y);
                picture.rgba.insert(picture.rgba.end(),
                                    {static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]),
                                     static_cast<std::uint8_t>(p[2]), 255});
            }
        return picture;
    };
    const auto save = [&](const std::filesystem::path& to) {
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(writeImageFile(toPicture(), ImageFileType::Png, StoredPixels::Rgb24, png));
        std::ofstream out(to, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ASSERT_TRUE(out.good()) << "could not write " << to;
    };

    const char* update = std::getenv("OSTREL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        save(path);
        std::cout << "[ golden  ] wrote " << path << "\n";
        return;
    }

    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden image " << path << " (OSTREL_UPDATE_GOLDEN=1 writes it)";
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    Bitmap24 golden;
    ASSERT_TRUE(decodeImage(file, golden)) << path;
    ASSERT_EQ(golden.width, static_cast<std::uint32_t>(frame.width)) << path;
    ASSERT_EQ(golden.height, static_cast<std::uint32_t>(frame.height)) << path;

    int wrong = 0;
    std::string first;
    for (int y = 0; y < frame.height; ++y) {
        // Both count rows from the bottom; the bitmap keeps blue, green, red.
        const std::uint8_t* row = golden.row(static_cast<std::uint32_t>(y));
        for (int x = 0; x < frame.width; ++x) {
            const Rgb expected{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            const Rgb actual = frame.at(x, y);
            if (maxDifference(actual, expected) > tolerance && wrong++ == 0)
                first = "first at x " + std::to_string(x) + ", y " + std::to_string(y) +
                        " from the bottom: " + describe(actual) + ", golden " + describe(expected);
        }
    }
    if (wrong != 0) {
        const std::filesystem::path actual = std::filesystem::temp_directory_path() / (name + ".actual.png");
        save(actual);
        ADD_FAILURE() << wrong << " pixels differ from " << path << " by more than " << tolerance << "; "
                      << first << ". This frame: " << actual;
    }
}

} // namespace ostrel::test
