// Any bytes as an image file: decoding must neither crash nor read outside the bytes, and a picture it
// accepts must be a 24-bit bitmap whose rows cover its size. Decoding only; no OpenGL context.
#include "datafile/vfs_file.h"
#include "textures/texture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    ostrel::VfsFile file;
    file.name = "fuzz.img";
    // Exactly size bytes, no zero tail, so any read past the end is caught.
    file.data.assign(data, data + size);
    file.size = static_cast<std::uint32_t>(size);
    file.loaded = true;

    ostrel::Texture texture;
    if (!texture.decode(file)) {
        if (texture.bitmap() != nullptr)
            __builtin_trap();
        return 0;
    }
    const ostrel::Bitmap24* bitmap = texture.bitmap();
    if (bitmap == nullptr || bitmap->width != texture.width || bitmap->height != texture.height ||
        bitmap->width == 0 || bitmap->height == 0 ||
        bitmap->pitch != ostrel::Bitmap24::pitchFor(bitmap->width) ||
        bitmap->bytes.size() != std::size_t{bitmap->pitch} * bitmap->height)
        __builtin_trap();
    texture.releaseBitmap();
    if (texture.bitmap() != nullptr)
        __builtin_trap();
    return 0;
}
