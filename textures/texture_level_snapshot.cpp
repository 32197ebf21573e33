// Reading a texture's level 0 and filters back, and writing them again.
#include "textures/texture_level_snapshot.h"

#include <cstddef>
#include <new>

namespace ostrel {

// A failed take must leave holds() false, so the name and pixels are cleared before any early
// return.
bool TextureLevelSnapshot::take(std::uint32_t glName) {
    glName_ = 0;
    rgba_.clear();
    if (glName == 0)
        return false;
    DrawDevice& device = drawDevice();
    device.bindTexture(glName);
    int width = 0;
    int height = 0;
    device.textureSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    try {
        // The size is computed in size_t, so 4096 by 4096 gives 4096 * 4096 * 4 = 67,108,864 bytes
        // with no int overflow; an allocation that fails reports false rather than throwing.
        rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        rgba_.clear();
        return false;
    }
    device.getTextureFilters(minFilter_, magFilter_);
    if (!device.readTextureLevel(width, height, rgba_.data())) {
        rgba_.clear();
        return false;
    }
    // The name is stored last, so holds() is true only for a complete image.
    glName_ = glName;
    width_ = width;
    height_ = height;
    return true;
}

void TextureLevelSnapshot::restore() {
    if (glName_ == 0)
        return;
    DrawDevice& device = drawDevice();
    device.bindTexture(glName_);
    device.writeTextureLevel(width_, height_, rgba_.data());
    device.textureFilters(minFilter_, magFilter_);
    glName_ = 0;
    // Assigning a fresh vector frees the pixel memory, which clear() would keep as capacity.
    rgba_ = std::vector<std::uint8_t>();
}

} // namespace ostrel
