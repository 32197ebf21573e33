// The engine-wide pool of OpenGL textures. While scenes load, readers only note the image files they
// need and scenes register themselves as its users; one Load pass at the end of a loading phase
// decodes and uploads each distinct file once and has every user point its pending texture layers at
// their textures.
#pragma once

#include "textures/texture.h"
#include "textures/texture_user.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class VFS;

class TextureCache {
  public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // Notes an image file name (directories already stripped); duplicates are kept.
    void requestImage(std::string_view name);
    void registerUser(TextureUser* user);
    // A destroyed user must not be visited by a later Load.
    void unregisterUser(TextureUser* user);

    // Makes a texture for every distinct requested name, has the users point their pending layers at
    // them, uploads the new ones and has the users combine their colour-plus-alpha pairs. Needs the
    // OpenGL context; always true.
    bool Load(VFS& vfs);
    // Threads that decode a Load pass's images while the calling thread uploads them in order; 0
    // (the default) is one per core, 1 decodes each on the calling thread just before its upload.
    void setDecodeWorkers(unsigned workers) { decodeWorkers_ = workers; }
    // Deletes every texture and GL name and forgets all requests and users.
    void release();
    // Between two runs of the script, whose second keeps the textures of the first: every texture
    // a drawing was copied into (Texture::keepBeforeDrawing) gets back the image it had before.
    void restoreDrawnTextures();

    // The first texture whose file name begins with prefix, ASCII case ignored, in order of first
    // request; null when none does.
    Texture* findByPrefix(std::string_view prefix) const;

    const std::vector<std::string>& requestedNames() const { return requestedNames_; }
    const std::vector<TextureUser*>& users() const { return users_; }
    // In order of first request; texture i has GL name glNames()[i] once named.
    const std::vector<std::unique_ptr<Texture>>& textures() const { return textures_; }
    const std::vector<std::uint32_t>& glNames() const { return glNames_; }

  private:
    Texture* findByName(std::string_view name) const;
    bool addRequestedTextures();
    bool nameNewTextures();

    std::vector<std::string> requestedNames_;
    std::vector<TextureUser*> users_;
    std::vector<std::unique_ptr<Texture>> textures_;
    std::vector<std::uint32_t> glNames_;
    unsigned decodeWorkers_ = 0;
};

// A surface's colour texture takes the alpha texture's image as its alpha and is uploaded again; both
// are marked combined. Only a pair decoded in this Load pass takes part: with a texture that failed to
// decode, one of an earlier pass or an alpha texture already combined, nothing changes.
void combineTextures(Texture& colour, Texture& alpha);

} // namespace ostrel
