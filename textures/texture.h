// One OpenGL texture made from one image file. The owner picks the GL name before Load; the decoded
// bitmap stays until releaseBitmap, because the colour-plus-alpha combination reads it again.
#pragma once

#include "textures/bitmap24.h"
#include "textures/texture_level_snapshot.h"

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
    bool decode(const VfsFile& file) { return adopt(decodeBitmap(file), file); }
    // decode in two halves, so that many files can be decoded at once: the picture alone (null when
    // the decoder cannot read it), on any thread, and taking it (with the diagnostic for a null one)
    // on the thread that owns the texture.
    static std::unique_ptr<Bitmap24> decodeBitmap(const VfsFile& file);
    bool adopt(std::unique_ptr<Bitmap24> decoded, const VfsFile& file);
    // Uploads the bitmap to glName with a full mip-map chain; false when there is no bitmap.
    bool upload() const;

    void releaseBitmap() { bitmap_.reset(); }
    void releaseName() { fileName.reset(); }

    // Before a drawing is copied over level 0 (a picture-in-picture's picture): the level and
    // filters as they are now are kept, the first time only, so that a new run of the script can
    // start from the texture as the show's first run found it.
    void keepBeforeDrawing() {
        if (!beforeDrawing_.holds())
            beforeDrawing_.take(glName);
    }
    // Puts back what keepBeforeDrawing kept, if anything.
    void restoreBeforeDrawing() { beforeDrawing_.restore(); }

    // The bitmap, or null before a successful decode and after releaseBitmap.
    const Bitmap24* bitmap() const { return bitmap_.get(); }

    std::optional<std::string> fileName; // none for a texture made outside the cache
    std::uint32_t glName = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool combined = false;

  private:
    std::unique_ptr<Bitmap24> bitmap_;
    TextureLevelSnapshot beforeDrawing_;
};

} // namespace ostrel
