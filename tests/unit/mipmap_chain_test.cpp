// The CPU mip-map chain the OpenGL ES back end uploads: GLU's sizes, layouts and averages.
#include "draw/mipmap_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ostrel {
namespace {

TEST(MipmapChain, SidesGoToTheNearestPowerOfTwo) {
    const struct {
        int side;
        int power;
    } cases[] = {{1, 1},     {2, 2},    {3, 4},   {5, 4},     {6, 8},      {7, 8},
                 {100, 128}, {96, 128}, {95, 64}, {640, 512}, {768, 1024}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(nearestPowerOfTwo(c.side), c.power) << c.side;
}

TEST(MipmapChain, LevelsHalveDownToOnePixelFromBgrRowsPaddedToWords) {
    // 2 x 2 BGR, each row padded from 6 to 8 bytes; the padding must not be read as pixels.
    const std::vector<std::uint8_t> bgr{10, 20, 30, 11, 21, 31, 0xEE, 0xEE,
                                        12, 22, 32, 13, 23, 33, 0xEE, 0xEE};
    std::vector<MipmapLevel> levels;
    ASSERT_TRUE(buildMipmapChain(3, 2, 2, PixelLayout::Bgr, bgr.data(), levels));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].pixels, (std::vector<std::uint8_t>{30, 20, 10, 31, 21, 11, 32, 22, 12, 33, 23, 13}));
    // (30 + 31 + 32 + 33 + 2) / 4 = 32, and so on: rounded to nearest.
    EXPECT_EQ(levels[1].width, 1);
    EXPECT_EQ(levels[1].height, 1);
    EXPECT_EQ(levels[1].pixels, (std::vector<std::uint8_t>{32, 22, 12}));
}

TEST(MipmapChain, OddSizesAreScaledFirstAndLongSidesKeepHalving) {
    // 3 x 1 RGBA becomes 4 x 1, then 2 x 1 and 1 x 1.
    const std::vector<std::uint8_t> rgba{0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255};
    std::vector<MipmapLevel> levels;
    ASSERT_TRUE(buildMipmapChain(4, 3, 1, PixelLayout::Rgba, rgba.data(), levels));
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].width, 4);
    EXPECT_EQ(levels[0].height, 1);
    EXPECT_EQ(levels[1].width, 2);
    EXPECT_EQ(levels[2].width, 1);
    // Each target pixel averages the 3/4 of a source pixel width it covers: [0, 0.75) is all black,
    // [0.75, 1.5) a third black and two thirds 90, and so on.
    const std::uint8_t expected[] = {0, 60, 120, 180};
    for (std::size_t x = 0; x < 4; ++x) {
        EXPECT_EQ(levels[0].pixels[x * 4], expected[x]) << x;
        EXPECT_EQ(levels[0].pixels[x * 4 + 3], 255) << x;
    }
    EXPECT_EQ(levels[2].pixels[3], 255);
}

TEST(MipmapChain, RefusesWhatCannotBeATexture) {
    const std::vector<std::uint8_t> pixels(64, 0);
    std::vector<MipmapLevel> levels;
    EXPECT_FALSE(buildMipmapChain(3, 0, 4, PixelLayout::Bgr, pixels.data(), levels));
    EXPECT_FALSE(buildMipmapChain(3, 4, -1, PixelLayout::Bgr, pixels.data(), levels));
    EXPECT_FALSE(buildMipmapChain(3, 1 << 16, 1, PixelLayout::Bgr, pixels.data(), levels));
    // Three components from four-component rows would misread every row.
    EXPECT_FALSE(buildMipmapChain(3, 2, 2, PixelLayout::Rgba, pixels.data(), levels));
    EXPECT_FALSE(buildMipmapChain(4, 2, 2, PixelLayout::Rgba, nullptr, levels));
    EXPECT_TRUE(levels.empty());
}

} // namespace
} // namespace ostrel
