// The engine-wide pool of OpenGL textures. While scenes load, readers only note the image files they
// need and scenes register themselves; one Load pass at the end of a loading phase decodes and
// uploads each distinct file once and points every pending texture layer at its texture.
#pragma once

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

    bool Load(VFS& vfs);
    void release();

    const std::vector<std::string>& requestedNames() const { return requestedNames_; }
    const std::vector<Scene*>& scenes() const { return scenes_; }

private:
    std::vector<std::string> requestedNames_;
    std::vector<Scene*> scenes_;
};

} // namespace ostrel
