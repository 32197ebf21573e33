/*
 * Encodes an RGBA picture as an image file in memory. writeImageFile checks the size and the type
 * and pixel pairing, hands PCX to writePcx, and otherwise builds a FreeImage bitmap: direct at 24
 * or 32 bits, or 8-bit through indexPicture. It then saves that bitmap with the type's format and
 * flags through saveToMemory. writeRgbBottomUpPng does the same last step from three-byte rows
 * that already lie bottom first.
 */
#include "textures/image_writer.h"

#include "textures/palette_builder.h"
#include "textures/pcx_writer.h"

#include <FreeImage.h>

#include <memory>

namespace ostrel {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// The pixel layouts each type takes here: JPEG only Rgb24 or Grey8, TGA anything but Grey8. BMP,
// PNG and PCX pass, though writePcx later refuses Rgba32.
bool canStore(ImageFileType type, StoredPixels pixels) {
    switch (type) {
    case ImageFileType::Jpeg:
        return pixels == StoredPixels::Rgb24 || pixels == StoredPixels::Grey8;
    case ImageFileType::Tga:
        return pixels != StoredPixels::Grey8;
    default:
        return true;
    }
}

// FreeImage keeps the bottom row first.
BitmapPtr directBitmap(const RgbaPicture& picture, bool withAlpha) {
    const int bytesPerPixel = withAlpha ? 4 : 3;
    BitmapPtr bitmap(FreeImage_Allocate(static_cast<int>(picture.width), static_cast<int>(picture.height),
                                        bytesPerPixel * 8));
    if (!bitmap)
        return bitmap;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(picture.height - 1 - y));
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* source = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
            BYTE* target = row + std::size_t{x} * bytesPerPixel;
            // The FI_RGBA_ indices put each channel where FreeImage's pixel byte order expects it.
            target[FI_RGBA_RED] = source[0];
            target[FI_RGBA_GREEN] = source[1];
            target[FI_RGBA_BLUE] = source[2];
            if (withAlpha)
                target[FI_RGBA_ALPHA] = source[3];
        }
    }
    return bitmap;
}

BitmapPtr indexedBitmap(const RgbaPicture& picture, StoredPixels pixels) {
    IndexedPicture indexed;
    if (!indexPicture(picture, pixels, indexed))
        return nullptr;
    BitmapPtr bitmap(
        FreeImage_Allocate(static_cast<int>(picture.width), static_cast<int>(picture.height), 8));
    if (!bitmap)
        return bitmap;
    // All 256 entries are copied; for Palette8, entries past the colours used stay zero from
    // IndexedPicture's initialised array.
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    for (std::size_t i = 0; i < 256; ++i) {
        palette[i].rgbRed = indexed.palette[i * 3];
        palette[i].rgbGreen = indexed.palette[i * 3 + 1];
        palette[i].rgbBlue = indexed.palette[i * 3 + 2];
        palette[i].rgbReserved = 0;
    }
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(picture.height - 1 - y));
        for (std::uint32_t x = 0; x < picture.width; ++x)
            row[x] = indexed.indices[std::size_t{y} * picture.width + x];
    }
    return bitmap;
}

bool saveToMemory(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags, std::vector<std::uint8_t>& file) {
    std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory());
    // The file is assigned only after every step succeeds, so on any failure the caller's vector
    // is left as it was.
    if (!memory || !FreeImage_SaveToMemory(format, bitmap, memory.get(), flags))
        return false;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || data == nullptr)
        return false;
    // The acquired buffer belongs to the memory stream, which the deleter closes on return, so the
    // bytes are copied out first.
    file.assign(data, data + size);
    return true;
}

} // namespace

bool writeImageFile(const RgbaPicture& picture, ImageFileType type, StoredPixels pixels,
                    std::vector<std::uint8_t>& file) {
    // Sides are capped at 65535 to fit the PCX header's 16-bit fields and keep the int casts
    // positive; rgba must hold exactly four bytes per pixel.
    if (picture.width == 0 || picture.height == 0 || picture.width > 65535 || picture.height > 65535 ||
        picture.rgba.size() != std::size_t{picture.width} * picture.height * 4 || !canStore(type, pixels))
        return false;
    if (type == ImageFileType::Pcx)
        return writePcx(picture, pixels, file);

    // Rgb24 and Rgba32 keep full colour; Palette8 and Grey8 go through indexPicture, which fails
    // beyond 256 colours.
    BitmapPtr bitmap = (pixels == StoredPixels::Rgb24 || pixels == StoredPixels::Rgba32)
                           ? directBitmap(picture, pixels == StoredPixels::Rgba32)
                           : indexedBitmap(picture, pixels);
    if (!bitmap)
        return false;
    FREE_IMAGE_FORMAT format = FIF_PNG;
    int flags = 0;
    switch (type) {
    case ImageFileType::Bmp:
        format = FIF_BMP;
        break;
    case ImageFileType::Jpeg:
        format = FIF_JPEG;
        flags = JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444;
        break;
    case ImageFileType::Tga:
        format = FIF_TARGA;
        break;
    default:
        break;
    }
    return saveToMemory(bitmap.get(), format, flags, file);
}

bool writeRgbBottomUpPng(std::span<const std::uint8_t> rgb, std::uint32_t width, std::uint32_t height,
                         std::vector<std::uint8_t>& file) {
    if (width == 0 || height == 0 || width > 65535 || height > 65535 ||
        rgb.size() != std::size_t{width} * height * 3)
        return false;
    BitmapPtr bitmap(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    if (!bitmap)
        return false;
    // Both keep the bottom row first: row y is FreeImage's scan line y.
    for (std::uint32_t y = 0; y < height; ++y) {
        // No flip here: the input is already bottom row first, so rows are walked in order and
        // source advances three bytes a pixel.
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        const std::uint8_t* source = rgb.data() + std::size_t{y} * width * 3;
        for (std::uint32_t x = 0; x < width; ++x, source += 3, row += 3) {
            row[FI_RGBA_RED] = source[0];
            row[FI_RGBA_GREEN] = source[1];
            row[FI_RGBA_BLUE] = source[2];
        }
    }
    return saveToMemory(bitmap.get(), FIF_PNG, 0, file);
}

} // namespace ostrel
