#include "textures/image_decoder.h"

#include "textures/memory_reader.h"

#include <FreeImage.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace ostrel {

namespace {

MemoryReader& readerOf(fi_handle handle) {
    return *static_cast<MemoryReader*>(handle);
}

unsigned DLL_CALLCONV readBytes(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return readerOf(handle).read(buffer, size, count);
}

unsigned DLL_CALLCONV writeNothing(void*, unsigned, unsigned, fi_handle) {
    return 0;
}

int DLL_CALLCONV seekTo(fi_handle handle, long offset, int origin) {
    return readerOf(handle).seek(offset, origin);
}

long DLL_CALLCONV tellPosition(fi_handle handle) {
    return readerOf(handle).tell();
}

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

bool isLoadableType(FREE_IMAGE_FORMAT type) {
    return type == FIF_BMP || type == FIF_JPEG || type == FIF_PCX || type == FIF_PNG;
}

bool isAcceptableSize(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           std::uint64_t{width} * height <= kMaxImagePixels;
}

// Palette, greyscale, 32-bit and 16-bit-per-channel pictures all become plain 24-bit RGB; any alpha
// channel is dropped.
BitmapPtr toTwentyFourBits(BitmapPtr bitmap) {
    if (FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && FreeImage_GetBPP(bitmap.get()) == 24)
        return bitmap;
    if (FreeImage_GetImageType(bitmap.get()) == FIT_UINT16) {
        // 16-bit grey has no direct 24-bit conversion; its high bytes are the 8-bit grey.
        bitmap = BitmapPtr(FreeImage_ConvertTo8Bits(bitmap.get()));
        if (!bitmap)
            return bitmap;
    }
    return BitmapPtr(FreeImage_ConvertTo24Bits(bitmap.get()));
}

} // namespace

bool decodeImage(std::span<const std::uint8_t> file, Bitmap24& out) {
    FreeImageIO io{readBytes, writeNothing, seekTo, tellPosition};
    MemoryReader memory(file);
    const FREE_IMAGE_FORMAT type = FreeImage_GetFileTypeFromHandle(&io, &memory, 16);
    if (!isLoadableType(type))
        return false;

    memory.seek(0, SEEK_SET);
    {
        BitmapPtr header(FreeImage_LoadFromHandle(type, &io, &memory, FIF_LOAD_NOPIXELS));
        if (!header || !isAcceptableSize(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get())))
            return false;
    }

    memory.seek(0, SEEK_SET);
    BitmapPtr bitmap(FreeImage_LoadFromHandle(type, &io, &memory, 0));
    if (!bitmap)
        return false;
    bitmap = toTwentyFourBits(std::move(bitmap));
    if (!bitmap)
        return false;
    const unsigned width = FreeImage_GetWidth(bitmap.get());
    const unsigned height = FreeImage_GetHeight(bitmap.get());
    if (!isAcceptableSize(width, height) || FreeImage_GetBits(bitmap.get()) == nullptr)
        return false;

    // Scan line 0 is the bottom row, as OpenGL wants it; copied row by row so the pitch is ours.
    Bitmap24 result;
    result.width = width;
    result.height = height;
    result.pitch = Bitmap24::pitchFor(width);
    try {
        result.bytes.assign(std::size_t{result.pitch} * height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(result.row(y), FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y)),
                    std::size_t{width} * 3);
    out = std::move(result);
    return true;
}

} // namespace ostrel
