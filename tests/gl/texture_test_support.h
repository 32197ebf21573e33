// Pictures, image files and texture read-back shared by the texture and texture cache tests.
#pragma once

#include "datafile/vfs_file.h"
#include "textures/image_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::test {

using Rgba = std::array<std::uint8_t, 4>;

// x runs left to right, y top to bottom.
inline RgbaPicture makePicture(std::uint32_t width, std::uint32_t height,
                               const std::function<Rgba(std::uint32_t, std::uint32_t)>& pixel) {
    RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            picture.rgba.insert(picture.rgba.end(), p.begin(), p.end());
        }
    return picture;
}

inline RgbaPicture flatPicture(std::uint32_t width, std::uint32_t height, Rgba colour) {
    return makePicture(width, height, [&](std::uint32_t, std::uint32_t) { return colour; });
}

inline Rgba pixelOf(const RgbaPicture& picture, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * picture.width + x) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
}

inline std::vector<std::uint8_t> encode(const RgbaPicture& picture, ImageFileType type,
                                        StoredPixels pixels = StoredPixels::Rgb24) {
    std::vector<std::uint8_t> file;
    EXPECT_TRUE(writeImageFile(picture, type, pixels, file)) << "the fixture could not be written";
    return file;
}

inline VfsFile vfsFile(const std::string& name, std::vector<std::uint8_t> bytes) {
    VfsFile file;
    file.name = name;
    file.size = static_cast<std::uint32_t>(bytes.size());
    file.data = std::move(bytes);
    file.loaded = true;
    return file;
}

// Level 0 of a texture as OpenGL holds it: rows from texture row 0 (the picture's bottom) up.
struct TexImage {
    GLint width = 0;
    GLint height = 0;
    GLint internalFormat = 0;
    std::vector<std::uint8_t> rgba;

    Rgba texel(GLint s, GLint t) const {
        const std::size_t at = (static_cast<std::size_t>(t) * width + s) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
    // The texel showing the picture's pixel (x, y), y counted from the top.
    Rgba pictureTexel(GLint x, GLint y) const { return texel(x, height - 1 - y); }
};

inline TexImage readLevel(GLuint name, GLint level = 0) {
    TexImage image;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &image.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &image.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &image.internalFormat);
    if (image.width > 0 && image.height > 0) {
        image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    }
    return image;
}

inline bool isPowerOfTwo(GLint value) {
    return value > 0 && (value & (value - 1)) == 0;
}

inline int maxChannelDifference(const Rgba& a, const Rgba& b) {
    int worst = 0;
    for (std::size_t i = 0; i < 4; ++i)
        worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
    return worst;
}

// A picture's colour with alpha forced opaque, as an RGB texture reads back.
inline Rgba opaque(Rgba colour) {
    return {colour[0], colour[1], colour[2], 255};
}

} // namespace ostrel::test
