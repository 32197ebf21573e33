#include "textures/image_decoder.h"

#include "datafile/ascii_case.h"

#include "datafile/byte_cursor.h"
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

// Only the engine's own types are tried, in the library's order: asking the library for the type of
// unknown bytes runs the check of every format it knows, and the raw-camera one builds a whole
// decoder (milliseconds each time) and parses the bytes with it. Nothing else sees the data.
// The names of those types' files.
constexpr std::string_view kImageExtensions[] = {"bmp", "jpg", "jpeg", "pcx", "png"};

FREE_IMAGE_FORMAT loadableTypeOf(FreeImageIO& io, MemoryReader& memory) {
    for (const FREE_IMAGE_FORMAT type : {FIF_BMP, FIF_JPEG, FIF_PCX, FIF_PNG})
        if (FreeImage_ValidateFromHandle(type, &io, &memory))
            return type;
    return FIF_UNKNOWN;
}

bool isAcceptableSize(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           std::uint64_t{width} * height <= kMaxImagePixels;
}

// The decoder reads every byte a PCX header declares, one call at a time and on past the end of
// the data: a 128-byte file claiming 10,755 rows of 65,497 bytes kept it busy for seconds. Run-length
// coding turns 2 bytes into at most 63, so rows that the data could not hold are refused first.
bool pcxRowsFitTheData(std::span<const std::uint8_t> file) {
    constexpr std::size_t kHeaderSize = 128;
    constexpr std::uint64_t kMostExpansion = 32;
    ByteCursor in(file);
    in.seek(6);
    const std::uint16_t top = in.u16le();
    in.skip(2);
    const std::uint16_t bottom = in.u16le();
    in.seek(65);
    const std::uint8_t planes = in.u8();
    const std::uint16_t bytesPerLine = in.u16le();
    if (!in.ok() || file.size() < kHeaderSize || bottom < top)
        return true; // too short or upside down: left to the decoder and the size check
    const std::uint64_t declared = std::uint64_t{bytesPerLine} * planes * (bottom - top + 1u);
    return declared <= (file.size() - kHeaderSize) * kMostExpansion;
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

const char* typeName(FREE_IMAGE_FORMAT type) {
    switch (type) {
    case FIF_BMP:
        return "BMP";
    case FIF_JPEG:
        return "JPEG";
    case FIF_PCX:
        return "PCX";
    default:
        return "PNG";
    }
}

} // namespace

bool readImageFacts(std::span<const std::uint8_t> file, ImageFacts& facts) {
    FreeImageIO io{readBytes, writeNothing, seekTo, tellPosition};
    MemoryReader memory(file);
    const FREE_IMAGE_FORMAT type = loadableTypeOf(io, memory);
    if (type == FIF_UNKNOWN)
        return false;
    facts = ImageFacts{};
    facts.type = typeName(type);
    // Rows the data cannot hold keep even the header reader busy; such a file is named, not sized.
    if (type == FIF_PCX && !pcxRowsFitTheData(file))
        return true;
    memory.seek(0, SEEK_SET);
    BitmapPtr header(FreeImage_LoadFromHandle(type, &io, &memory, FIF_LOAD_NOPIXELS));
    if (!header)
        return false;
    facts.width = FreeImage_GetWidth(header.get());
    facts.height = FreeImage_GetHeight(header.get());
    facts.bitsPerPixel = FreeImage_GetBPP(header.get());
    facts.acceptable = isAcceptableSize(facts.width, facts.height);
    return true;
}

bool decodeImage(std::span<const std::uint8_t> file, Bitmap24& out) {
    FreeImageIO io{readBytes, writeNothing, seekTo, tellPosition};
    MemoryReader memory(file);
    const FREE_IMAGE_FORMAT type = loadableTypeOf(io, memory);
    if (type == FIF_UNKNOWN || (type == FIF_PCX && !pcxRowsFitTheData(file)))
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

bool isImageFileName(std::string_view name) {
    for (std::string_view extension : kImageExtensions)
        if (hasExtensionIgnoreAsciiCase(name, extension))
            return true;
    return false;
}

} // namespace ostrel
