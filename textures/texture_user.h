// What the texture cache's load pass asks of those that hold texture layers (the scenes): to point
// their layers that still name an image at the cache's textures, and, once this pass's images are
// decoded, to have their colour-plus-alpha pairs combined. The cache knows nothing more of them.
#pragma once

namespace ostrel {

class TextureCache;

class TextureUser {
  public:
    // Points every layer that still names an image at the cache's texture found for that name
    // (TextureCache::findByPrefix); a layer that finds one forgets the name.
    virtual void resolveLayers(const TextureCache& cache) = 0;
    // Hands each pair of a colour and an alpha layer to combineTextures.
    virtual void combineSurfaces() = 0;

  protected:
    ~TextureUser() = default;
};

} // namespace ostrel
