// One OpenGL texture made from one image file. The owner picks the GL name before Load; the decoded
// bitmap stays until releaseBitmap, because the colour-plus-alpha combination reads it again.
#pragma once

#include "textures/bitmap24.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

struct VfsFile;

class Texture {
  public:
    // Decodes the file and, on success, uploads it to glName. False (with a diagnostic) when the
    // file is not a BMP, JPEG, PCX or PNG picture the decoder can read; then nothing is uploaded.
    bool Load(const VfsFile& file);
    // The decoding half of Load: sets width, height and the bitmap; needs no OpenGL context.
    bool decode(const VfsFile& file);
    // Uploads the bitmap to glName with a full mip-map chain; false when there is no bitmap.
    bool upload() const;

    void releaseBitmap() { bitmap_.reset(); }
    void releaseName() { fileName.reset(); }

    // The bitmap, or null before a successful decode and after releaseBitmap.
    const Bitmap24* bitmap() const { return bitmap_.get(); }

    std::optional<std::string> fileName; // none for a texture made outside the cache
    std::uint32_t glName = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool combined = false;

  private:
    std::unique_ptr<Bitmap24> bitmap_;
};

} // namespace ostrel
