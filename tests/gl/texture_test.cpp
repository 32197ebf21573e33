/*
 * Exercises Texture's decode and upload path, and MemoryReader, the in-memory file interface used
 * by the decoder, against a real offscreen GL context. Tests generate a picture, encode it as BMP,
 * PCX, PNG, JPEG or another type, and wrap it as a VfsFile. They then call Load or decode, read
 * the texture back from GL, and compare texels, filter settings and mip levels. Refusal cases feed
 * crafted or damaged files and expect one loader diagnostic, no bitmap, zero width and no uploaded
 * image. SetUp generates the GL name that Load uploads into, and TearDown deletes it.
 */
#include "base/debug_log.h"
#include "platform/offscreen_context.h"
#include "tests/gl/texture_test_support.h"
#include "textures/memory_reader.h"
#include "textures/texture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Rgba;

// Every pixel different, so a swapped channel, a flipped or shifted row shows.
Rgba colourful(std::uint32_t x, std::uint32_t y) {
    // At (1,2) this gives 37, 103, 200 − 20 − 18 = 162 and alpha 40; alpha varies too, though the
    // checks force it to full.
    return {static_cast<std::uint8_t>(30 * x + 7), static_cast<std::uint8_t>(50 * y + 3),
            static_cast<std::uint8_t>(200 - 20 * x - 9 * y), static_cast<std::uint8_t>(40 * x)};
}

Rgba greys(std::uint32_t x, std::uint32_t y) {
    // v is distinct for each pixel of a 4 × 4 picture: 5 at (0,0) up to 48 + 192 + 5 = 245 at
    // (3,3).
    const auto v = static_cast<std::uint8_t>(16 * x + 64 * y + 5);
    return {v, v, v, 255};
}

// Flat 8 x 8 blocks survive JPEG's block transform almost exactly.
Rgba jpegBlocks(std::uint32_t x, std::uint32_t y) {
    static const Rgba blocks[4] = {
        {220, 30, 30, 255}, {30, 200, 40, 255}, {40, 40, 210, 255}, {230, 220, 60, 255}};
    // The block index is x / 8 plus 2 × (y / 8), so in a 16 × 16 picture the pixel at (9,3) falls
    // in block 1, the green one.
    return blocks[(x / 8) + 2 * (y / 8)];
}

Rgba greyBlocks(std::uint32_t x, std::uint32_t y) {
    // The four blocks take greys 40, 90, 140 and 190, in the same block order as jpegBlocks.
    const auto v = static_cast<std::uint8_t>(40 + 50 * ((x / 8) + 2 * (y / 8)));
    return {v, v, v, 255};
}

class TextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(context.create(16, 16));
        // Needs the context created in the line above; the generated name is written straight into
        // texture.glName, so Load uploads to it.
        glGenTextures(1, &texture.glName);
        DebugLog::instance().setCapture([this](std::string_view line) { diagnostics.emplace_back(line); });
    }
    void TearDown() override {
        DebugLog::instance().setCapture(nullptr);
        glDeleteTextures(1, &texture.glName);
    }

    OffscreenContext context;
    Texture texture;
    std::vector<std::string> diagnostics;
};

struct DecodeCase {
    const char* name;
    ImageFileType type;
    // The pixel layout the encoder stores in the file, which decides which of the decoder's paths
    // is taken.
    StoredPixels pixels;
    std::uint32_t width;
    std::uint32_t height;
    // Generates the source pixel at each position.
    Rgba (*pixel)(std::uint32_t, std::uint32_t);
    // The largest channel difference allowed per texel; 0 means exact.
    int tolerance; // JPEG is lossy
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureDecodeTest : public TextureTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(TextureDecodeTest, UploadsTheOpaquePictureUprightWithMipMaps) {
    const DecodeCase& c = GetParam();
    const RgbaPicture picture = test::makePicture(c.width, c.height, c.pixel);
    const VfsFile file = test::vfsFile(c.name, test::encode(picture, c.type, c.pixels));

    ASSERT_TRUE(texture.Load(file));
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(texture.width, c.width);
    EXPECT_EQ(texture.height, c.height);
    ASSERT_NE(texture.bitmap(), nullptr) << "the bitmap stays until releaseBitmap";

    const test::TexImage level0 = test::readLevel(texture.glName);
    ASSERT_EQ(level0.width, static_cast<GLint>(c.width));
    ASSERT_EQ(level0.height, static_cast<GLint>(c.height));
    EXPECT_TRUE(level0.internalFormat == 3 || level0.internalFormat == GL_RGB) << level0.internalFormat;
    for (std::uint32_t y = 0; y < c.height; ++y)
        for (std::uint32_t x = 0; x < c.width; ++x) {
            // Alpha is dropped even for the RGBA PNG, because the upload is RGB.
            const Rgba expected = test::opaque(test::pixelOf(picture, x, y));
            const Rgba seen = level0.pictureTexel(static_cast<GLint>(x), static_cast<GLint>(y));
            ASSERT_LE(test::maxChannelDifference(expected, seen), c.tolerance) << "pixel " << x << "," << y;
        }

    GLint minFilter = 0;
    GLint magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    int last = 0;
    // The last mip level is the number of halvings of the longer side down to 1: 8 → 4 → 2 → 1
    // gives level 3 for 8 × 4, and a 16 × 16 picture ends at level 4.
    for (std::uint32_t side = std::max(c.width, c.height); side > 1; side /= 2)
        ++last;
    const test::TexImage smallest = test::readLevel(texture.glName, last);
    EXPECT_EQ(smallest.width, 1);
    EXPECT_EQ(smallest.height, 1);

    // Freeing the bitmap leaves the GL image in place; only the CPU copy goes.
    texture.releaseBitmap();
    EXPECT_EQ(texture.bitmap(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextureDecodeTest,
    ::testing::Values(
        DecodeCase{"rgb.bmp", ImageFileType::Bmp, StoredPixels::Rgb24, 8, 4, colourful, 0},
        DecodeCase{"palette.bmp", ImageFileType::Bmp, StoredPixels::Palette8, 8, 4, colourful, 0},
        DecodeCase{"grey.bmp", ImageFileType::Bmp, StoredPixels::Grey8, 4, 4, greys, 0},
        // Two pixels per row leave 2 fill bytes in every stored row.
        DecodeCase{"narrow.bmp", ImageFileType::Bmp, StoredPixels::Rgb24, 2, 4, colourful, 0},
        DecodeCase{"rgb.pcx", ImageFileType::Pcx, StoredPixels::Rgb24, 8, 4, colourful, 0},
        DecodeCase{"palette.pcx", ImageFileType::Pcx, StoredPixels::Palette8, 8, 4, colourful, 0},
        DecodeCase{"grey.pcx", ImageFileType::Pcx, StoredPixels::Grey8, 4, 4, greys, 0},
        DecodeCase{"rgb.png", ImageFileType::Png, StoredPixels::Rgb24, 8, 4, colourful, 0},
        DecodeCase{"palette.png", ImageFileType::Png, StoredPixels::Palette8, 8, 4, colourful, 0},
        DecodeCase{"grey.png", ImageFileType::Png, StoredPixels::Grey8, 4, 4, greys, 0},
        DecodeCase{"alpha.png", ImageFileType::Png, StoredPixels::Rgba32, 8, 4, colourful, 0},
        DecodeCase{"rgb.jpg", ImageFileType::Jpeg, StoredPixels::Rgb24, 16, 16, jpegBlocks, 6},
        DecodeCase{"grey.jpg", ImageFileType::Jpeg, StoredPixels::Grey8, 16, 16, greyBlocks, 6}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
        std::string name = info.param.name;
        // gtest parameter names allow only letters, digits and underscores, so each dot in the
        // file name becomes an underscore.
        for (char& ch : name)
            if (ch == '.')
                ch = '_';
        return name;
    });

TEST_F(TextureTest, DecodedRowsAreBottomUpBgrPaddedToFourBytes) {
    const RgbaPicture picture = test::makePicture(3, 2, colourful);
    ASSERT_TRUE(texture.decode(test::vfsFile("odd.png", test::encode(picture, ImageFileType::Png))));
    const Bitmap24* bitmap = texture.bitmap();
    ASSERT_NE(bitmap, nullptr);
    // A row of 3 pixels holds 9 bytes, padded up to a multiple of 4, so 12; two rows take 24
    // bytes.
    EXPECT_EQ(bitmap->pitch, 12u);
    ASSERT_EQ(bitmap->bytes.size(), 24u);
    for (std::uint32_t row = 0; row < 2; ++row)
        for (std::uint32_t x = 0; x < 3; ++x) {
            // Stored row 0 is the picture's bottom row, so row r holds picture row 1 − r.
            const Rgba p = test::pixelOf(picture, x, 1 - row);
            const std::uint8_t* stored = bitmap->row(row) + x * 3;
            // Each stored pixel is in blue, green, red order.
            EXPECT_EQ(stored[0], p[2]);
            EXPECT_EQ(stored[1], p[1]);
            EXPECT_EQ(stored[2], p[0]);
        }
}

TEST_F(TextureTest, NonPowerOfTwoSidesAreRescaledUpright) {
    const RgbaPicture picture = test::makePicture(100, 60, [](std::uint32_t, std::uint32_t y) {
        // The top 30 rows are red and the rest blue, so any upside-down upload shows at the
        // corners.
        return y < 30 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    ASSERT_TRUE(texture.Load(test::vfsFile("wide.png", test::encode(picture, ImageFileType::Png))));
    // The texture's recorded size stays the source size, while the GL image is scaled to
    // power-of-two sides.
    EXPECT_EQ(texture.width, 100u);
    EXPECT_EQ(texture.height, 60u);
    const test::TexImage level0 = test::readLevel(texture.glName);
    EXPECT_TRUE(test::isPowerOfTwo(level0.width)) << level0.width;
    EXPECT_TRUE(test::isPowerOfTwo(level0.height)) << level0.height;
    ASSERT_FALSE(level0.rgba.empty());
    // The corners are checked because they lie far from the red–blue edge, where scaling could
    // blend the two colours.
    EXPECT_EQ(level0.pictureTexel(0, 0), (Rgba{255, 0, 0, 255})) << "the top stays red";
    EXPECT_EQ(level0.pictureTexel(level0.width - 1, level0.height - 1), (Rgba{0, 0, 255, 255}));
}

std::vector<std::uint8_t> smallPng() {
    // A valid 8 × 8 PNG that the damaged-PNG cases cut down or alter.
    return test::encode(test::makePicture(8, 8, colourful), ImageFileType::Png);
}

// A BMP header for a 24-bit picture of any claimed size, followed by a few pixel bytes.
std::vector<std::uint8_t> bmpClaiming(std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> file = test::encode(test::makePicture(4, 4, colourful), ImageFileType::Bmp);
    // Only the claimed width and height change; the pixel bytes are still those of the 4 × 4
    // picture.
    std::memcpy(&file[18], &width, 4);
    std::memcpy(&file[22], &height, 4);
    return file;
}

// A PCX header declaring 10,755 rows of 65,497 bytes over the few bytes of a 4x4 picture.
std::vector<std::uint8_t> pcxClaimingRows() {
    std::vector<std::uint8_t> file = test::encode(test::makePicture(4, 4, colourful), ImageFileType::Pcx);
    // The row count is bottom − top + 1 = 10799 − 45 + 1.
    const std::uint16_t top = 45, bottom = 10799, bytesPerLine = 65497;
    std::memcpy(&file[6], &top, 2);
    std::memcpy(&file[10], &bottom, 2);
    file[65] = 1; // planes
    std::memcpy(&file[66], &bytesPerLine, 2);
    return file;
}

// A 2x2 grey TIFF, one uncompressed strip: a type the library reads but the engine does not.
std::vector<std::uint8_t> tinyTiff() {
    std::vector<std::uint8_t> file = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // Appends value in little-endian order using the given number of bytes.
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    struct Entry {
        std::uint16_t tag;
        std::uint16_t value;
    };
    constexpr std::uint16_t kStripOffsets = 273;
    const Entry entries[] = {{256, 2},           {257, 2}, {258, 8}, {259, 1}, {262, 1},
                             {kStripOffsets, 0}, {277, 1}, {278, 2}, {279, 4}};
    const auto count = static_cast<std::uint32_t>(std::size(entries));
    // The pixels follow the directory: 8 header bytes, a 2-byte entry count, 12 bytes per entry (2
    // + 2 + 4 + 4, as written below) and a 4-byte link, so 8 + 2 + 9 × 12 + 4 = 122.
    const std::uint32_t pixelsAt = 8 + 2 + count * 12 + 4;
    put(count, 2);
    for (const Entry& entry : entries) {
        put(entry.tag, 2);
        put(3, 2); // SHORT
        put(1, 4);
        // Only the strip-offset entry is patched with the computed pixel position; every other
        // entry writes its fixed value.
        put(entry.tag == kStripOffsets ? pixelsAt : entry.value, 4);
    }
    put(0, 4); // no further directory
    // Four one-byte greys, one per pixel of the 2 × 2 picture.
    for (const std::uint8_t grey : {10, 80, 160, 240})
        file.push_back(grey);
    return file;
}

struct RefusalCase {
    const char* name;
    // A function rather than a byte vector, so each case builds its bytes when the test runs.
    std::vector<std::uint8_t> (*bytes)();
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureRefusalTest : public TextureTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TextureRefusalTest, IsRefusedWithTheDiagnosticAndNothingUploaded) {
    const VfsFile file = test::vfsFile(GetParam().name, GetParam().bytes());
    // Load reports failure and leaves no bitmap, and the recorded width stays 0.
    EXPECT_FALSE(texture.Load(file));
    EXPECT_EQ(texture.bitmap(), nullptr);
    EXPECT_EQ(texture.width, 0u);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0],
              "[ 03 ] - TEXLDR(Load) - Error loading texture \"" + std::string(GetParam().name) + "\"!");
    // Level 0 of the fixture's GL name is still empty, so a refused file uploads nothing.
    EXPECT_EQ(test::readLevel(texture.glName).width, 0) << "no image was uploaded";
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextureRefusalTest,
    ::testing::Values(RefusalCase{"picture.tga",
                                  [] {
                                      return test::encode(test::makePicture(4, 4, colourful),
                                                          ImageFileType::Tga);
                                  }},
                      RefusalCase{"picture.tif", tinyTiff},
                      RefusalCase{"empty.png", [] { return std::vector<std::uint8_t>{}; }},
                      RefusalCase{"text.png",
                                  [] {
                                      return std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'};
                                  }},
                      RefusalCase{"signature.png",
                                  [] {
                                      std::vector<std::uint8_t> png = smallPng();
                                      // Only the first 8 bytes of the PNG remain.
                                      png.resize(8);
                                      return png;
                                  }},
                      RefusalCase{"half.png",
                                  [] {
                                      std::vector<std::uint8_t> png = smallPng();
                                      png.resize(png.size() / 2);
                                      return png;
                                  }},
                      RefusalCase{"corrupt.png",
                                  [] {
                                      std::vector<std::uint8_t> png = smallPng();
                                      // Every byte from offset 40 up to the last 12 is flipped,
                                      // leaving the start and the final 12 bytes as they were.
                                      for (std::size_t i = 40; i < png.size() - 12; ++i)
                                          png[i] ^= 0x5A;
                                      return png;
                                  }},
                      RefusalCase{"rows.pcx", pcxClaimingRows},
                      RefusalCase{"huge.bmp", [] { return bmpClaiming(100000, 100000); }},
                      RefusalCase{"zero.bmp", [] { return bmpClaiming(0, 4); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '.')
                ch = '_';
        return name;
    });

TEST_F(TextureTest, ReleaseNameForgetsTheFileName) {
    texture.fileName = "a.png";
    texture.releaseName();
    EXPECT_FALSE(texture.fileName.has_value());
}

// The decoder's file interface.
TEST(MemoryReaderTest, ReadsWholeItemsAndSeeksFromEveryOrigin) {
    // Each byte holds its own index, so any value read shows the position it came from.
    std::vector<std::uint8_t> data(40);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    MemoryReader reader(data);
    std::uint8_t buffer[64] = {};

    // read follows fread's shape: 3 items of 4 bytes are copied, the count of items is returned,
    // and the position advances by 12.
    EXPECT_EQ(reader.read(buffer, 4, 3), 3u);
    EXPECT_EQ(reader.tell(), 12);
    EXPECT_EQ(buffer[11], 11);

    EXPECT_EQ(reader.seek(-16, 2), 0);
    EXPECT_EQ(reader.tell(), 24) << "origin 2 counts from the end";
    // Six items of 5 bytes would need 30, but only 16 remain after offset 24, so 2 whole items, 10
    // bytes, are read and the position moves to 34 + 2 = 36.
    EXPECT_EQ(reader.read(buffer, 6, 5), 2u) << "only the whole items that remain";
    EXPECT_EQ(reader.tell(), 36);
    EXPECT_EQ(buffer[0], 24);

    // Origin 1 counts from the current position: 36 − 30 = 6.
    EXPECT_EQ(reader.seek(-30, 1), 0);
    EXPECT_EQ(reader.tell(), 6);
    EXPECT_EQ(reader.seek(5, 0), 0);
    EXPECT_EQ(reader.tell(), 5);
    // A zero item size or a zero item count reads nothing and leaves the position at 5.
    EXPECT_EQ(reader.read(buffer, 0, 4), 0u);
    EXPECT_EQ(reader.read(buffer, 4, 0), 0u);
    EXPECT_EQ(reader.tell(), 5);
}

TEST(MemoryReaderTest, PositionsOutsideTheDataReadNothing) {
    const std::vector<std::uint8_t> data(8, 0xAB);
    MemoryReader reader(data);
    std::uint8_t buffer[16] = {};
    struct Case {
        long offset;
        int origin;
    };
    // Each case moves the position before the start or at or past the end of the 8 bytes, either
    // directly or relative to wherever the previous case left it.
    for (const Case c : {Case{-1, 0}, Case{8, 0}, Case{100, 2}, Case{-9, 2}, Case{0x7FFFFFFFL, 1},
                         Case{std::numeric_limits<long>::max(), 1}, Case{std::numeric_limits<long>::max(), 1},
                         Case{std::numeric_limits<long>::min(), 1}}) {
        // seek reports success for these positions; the read that follows shows that nothing is
        // there.
        ASSERT_EQ(reader.seek(c.offset, c.origin), 0);
        EXPECT_EQ(reader.read(buffer, 1, 16), 0u) << c.offset << " from origin " << c.origin;
    }
    // An origin other than 0, 1 or 2 is refused with −1.
    EXPECT_EQ(reader.seek(0, 7), -1);
    // The buffer's first byte is still 0 although the data is all 0xAB, so no read copied
    // anything.
    EXPECT_EQ(buffer[0], 0) << "nothing was copied";
}

} // namespace
} // namespace ostrel
