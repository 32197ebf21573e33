/*
 * Loads a texture in steps. decodeBitmap reads the picture into a Bitmap24, adopt takes it and
 * sets width and height, and upload sends the kept bitmap to glName. Load runs decode then upload,
 * and skips the upload when decoding fails.
 */
#include "textures/texture.h"

#include "base/debug_log.h"
#include "datafile/vfs_file.h"
#include "textures/image_decoder.h"
#include "textures/mipmap_upload.h"

#include <algorithm>
#include <new>

namespace ostrel {

bool Texture::Load(const VfsFile& file) {
    return decode(file) && upload();
}

std::unique_ptr<Bitmap24> Texture::decodeBitmap(const VfsFile& file) {
    // A file whose bytes failed to load may claim a size its data does not have.
    const std::span<const std::uint8_t> bytes(file.data.data(),
                                              std::min<std::size_t>(file.size, file.data.size()));
    // With nothrow new, a failed allocation yields null just like an unreadable file, instead of
    // throwing.
    auto decoded = std::unique_ptr<Bitmap24>(new (std::nothrow) Bitmap24);
    if (!decoded || !decodeImage(bytes, *decoded))
        return nullptr;
    return decoded;
}

bool Texture::adopt(std::unique_ptr<Bitmap24> decoded, const VfsFile& file) {
    if (!decoded) {
        OSTREL_LOG(DebugLog::kError, "TEXLDR(Load) - Error loading texture \"%s\"!", file.name.c_str());
        return false;
    }
    // Width and height change only for a decoded bitmap; on failure the earlier bitmap and sizes
    // stay.
    width = decoded->width;
    height = decoded->height;
    bitmap_ = std::move(decoded);
    return true;
}

bool Texture::upload() const {
    if (!bitmap_)
        return false;
    return uploadMipmaps(glName, 3, bitmap_->width, bitmap_->height, PixelLayout::Bgr, bitmap_->bytes.data());
}

} // namespace ostrel
