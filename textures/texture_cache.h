// The engine-wide pool of OpenGL textures. While scenes load, readers only note the image files they
// need and scenes register themselves; one Load pass at the end of a loading phase decodes and
// uploads each distinct file once and points every pending texture layer at its texture.
#pragma once

#include "textures/texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class Scene;
class VFS;

class TextureCache {
  public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // Notes an image file name (directories already stripped); duplicates are kept.
    void requestImage(std::string_view name);
    void registerScene(Scene* scene);
    // A destroyed scene must not be visited by a later Load.
    void unregisterScene(Scene* scene);

    // Makes a texture for every distinct requested name, points pending layers at them, uploads the
    // new ones and combines colour-plus-alpha surfaces. Needs the OpenGL context; always true.
    bool Load(VFS& vfs);
    // Deletes every texture and GL name and forgets all requests and scenes.
    void release();

    const std::vector<std::string>& requestedNames() const { return requestedNames_; }
    const std::vector<Scene*>& scenes() const { return scenes_; }
    // In order of first request; texture i has GL name glNames()[i] once named.
    const std::vector<std::unique_ptr<Texture>>& textures() const { return textures_; }
    const std::vector<std::uint32_t>& glNames() const { return glNames_; }

  private:
    Texture* findByName(std::string_view name) const;
    Texture* findByPrefix(std::string_view prefix) const;
    bool addRequestedTextures();
    void resolveLayers(Scene& scene) const;
    bool nameNewTextures();
    void combineSurfaces();

    std::vector<std::string> requestedNames_;
    std::vector<Scene*> scenes_;
    std::vector<std::unique_ptr<Texture>> textures_;
    std::vector<std::uint32_t> glNames_;
};

} // namespace ostrel
