// The capture's RGB to YUV 4:2:0 conversion: the BT.601 limited-range values of the primaries,
// black and white, chroma as the mean of each 2x2 block, and the planes in the order and size the
// encoder reads, and the same planes from a frame whose rows come bottom first.
#include "tools/capture/yuv420.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ostrel::tool {
namespace {

// BT.601 in limited range, straight from its definition, in double precision.
struct Yuv {
    int y, u, v;
};
Yuv reference(double r, double g, double b) {
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    return {static_cast<int>(std::lround(16 + luma * 219 / 255)),
            static_cast<int>(std::lround(128 + (b - luma) / 1.772 * 224 / 255)),
            static_cast<int>(std::lround(128 + (r - luma) / 1.402 * 224 / 255))};
}

TEST(Yuv420Test, FlatColoursGiveTheirBt601Values) {
    const std::uint8_t colours[][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},
                                       {0, 255, 0},   {0, 0, 255},     {128, 128, 128},
                                       {255, 255, 0}, {12, 200, 77},   {250, 100, 3}};
    for (const auto& c : colours) {
        SCOPED_TRACE(testing::Message() << int(c[0]) << "," << int(c[1]) << "," << int(c[2]));
        std::vector<std::uint8_t> rgb;
        for (int i = 0; i < 4 * 2; ++i)
            rgb.insert(rgb.end(), c, c + 3);
        std::vector<std::uint8_t> yuv;
        rgbToYuv420(rgb, 4, 2, RowOrder::TopFirst, yuv);
        ASSERT_EQ(yuv.size(), 12u);
        const Yuv expected = reference(c[0], c[1], c[2]);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(yuv[i], expected.y, 1) << "Y " << i;
        for (int i = 8; i < 10; ++i)
            EXPECT_NEAR(yuv[i], expected.u, 1) << "U " << i;
        for (int i = 10; i < 12; ++i)
            EXPECT_NEAR(yuv[i], expected.v, 1) << "V " << i;
    }
    // The ends of the range are exact.
    std::vector<std::uint8_t> yuv;
    rgbToYuv420(std::vector<std::uint8_t>(12, 255), 2, 2, RowOrder::TopFirst, yuv);
    EXPECT_EQ(yuv, (std::vector<std::uint8_t>{235, 235, 235, 235, 128, 128}));
    rgbToYuv420(std::vector<std::uint8_t>(12, 0), 2, 2, RowOrder::TopFirst, yuv);
    EXPECT_EQ(yuv, (std::vector<std::uint8_t>{16, 16, 16, 16, 128, 128}));
}

TEST(Yuv420Test, PlanesKeepTheRowOrderAndChromaIsTheBlocksMean) {
    // 4x4: the left half red, the right half blue, the bottom two rows white on the left.
    const int width = 4, height = 4;
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool left = x < 2;
            const std::uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255}, white[3] = {255, 255, 255};
            const std::uint8_t* c = left ? (y >= 2 ? white : red) : blue;
            rgb.insert(rgb.end(), c, c + 3);
        }
    }
    std::vector<std::uint8_t> yuv;
    rgbToYuv420(rgb, width, height, RowOrder::TopFirst, yuv);
    ASSERT_EQ(yuv.size(), 24u);
    const Yuv red = reference(255, 0, 0), blue = reference(0, 0, 255), white = reference(255, 255, 255);
    EXPECT_NEAR(yuv[0], red.y, 1);           // top left
    EXPECT_NEAR(yuv[3], blue.y, 1);          // top right
    EXPECT_NEAR(yuv[2 * 4 + 0], white.y, 1); // third row, left
    // Chroma planes 2x2: top left block red, bottom left white, right blocks blue.
    EXPECT_NEAR(yuv[16], red.u, 1);
    EXPECT_NEAR(yuv[17], blue.u, 1);
    EXPECT_NEAR(yuv[18], white.u, 1);
    EXPECT_NEAR(yuv[20], red.v, 1);
    EXPECT_NEAR(yuv[22], white.v, 1);
    // A block of two red and two white pixels has the mean of their chroma.
    rgb = {255, 0, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    rgbToYuv420(rgb, 2, 2, RowOrder::TopFirst, yuv);
    const Yuv mixed = reference(255, 127.5, 127.5);
    EXPECT_NEAR(yuv[4], mixed.u, 1);
    EXPECT_NEAR(yuv[5], mixed.v, 1);
}

TEST(Yuv420Test, BottomFirstRowsGiveTheFlippedFramesPlanes) {
    // Every pixel different, so a row taken from the wrong place or a chroma block straddling two row
    // pairs shows in the planes.
    for (const auto& [width, height] : {std::pair{2, 2}, std::pair{6, 4}, std::pair{10, 6}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        std::vector<std::uint8_t> topFirst(rowBytes * static_cast<std::size_t>(height));
        for (std::size_t i = 0; i < topFirst.size(); ++i)
            topFirst[i] = static_cast<std::uint8_t>(i * 37 + i / rowBytes * 101);
        std::vector<std::uint8_t> bottomFirst(topFirst.size());
        for (int row = 0; row < height; ++row)
            std::copy_n(topFirst.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row, rowBytes,
                        bottomFirst.begin() + static_cast<std::ptrdiff_t>(rowBytes) * (height - 1 - row));
        std::vector<std::uint8_t> fromTop, fromBottom;
        rgbToYuv420(topFirst, width, height, RowOrder::TopFirst, fromTop);
        rgbToYuv420(bottomFirst, width, height, RowOrder::BottomFirst, fromBottom);
        EXPECT_EQ(fromBottom, fromTop);
        // The picture's top left pixel is the first of the last row given.
        const std::uint8_t* topLeft = &bottomFirst[rowBytes * static_cast<std::size_t>(height - 1)];
        EXPECT_NEAR(fromBottom[0], reference(topLeft[0], topLeft[1], topLeft[2]).y, 1);
    }
}

} // namespace
} // namespace ostrel::tool
