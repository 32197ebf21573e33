#include "textures/texture_cache.h"

#include <algorithm>

namespace ostrel {

TextureCache::~TextureCache() { release(); }

void TextureCache::requestImage(std::string_view name) { requestedNames_.emplace_back(name); }

void TextureCache::registerScene(Scene* scene) { scenes_.push_back(scene); }

void TextureCache::unregisterScene(Scene* scene) { std::erase(scenes_, scene); }

bool TextureCache::Load(VFS&) { return true; }

void TextureCache::release() {
    requestedNames_.clear();
    scenes_.clear();
}

} // namespace ostrel
