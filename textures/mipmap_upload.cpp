/*
 * Binds the texture, sets trilinear minification and linear magnification, then lets the device
 * build every mip level from the pixels.
 */
#include "textures/mipmap_upload.h"

namespace ostrel {

bool uploadMipmaps(std::uint32_t glName, int components, std::uint32_t width, std::uint32_t height,
                   PixelLayout layout, const void* pixels) {
    DrawDevice& device = drawDevice();
    device.bindTexture(glName);
    device.textureFilters(TextureFilter::LinearMipmapLinear, TextureFilter::Linear);
    return device.buildMipmaps(components, static_cast<int>(width), static_cast<int>(height), layout, pixels);
}

} // namespace ostrel
