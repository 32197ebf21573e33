// The Scene as a user of the texture cache: the layers its surfaces still name images by are pointed
// at the cache's textures, and surfaces of a colour and an alpha layer have their pair combined.
#include "scene/scene.h"
#include "textures/texture_cache.h"

#include <algorithm>

namespace ostrel {

void Scene::resolveLayers(const TextureCache& cache) {
    for (const auto& surface : surfaces) {
        const std::uint32_t count = std::min(surface->layerCount, Surface::kMaxLayers);
        for (std::uint32_t i = 0; i < count; ++i) {
            TextureLayer* layer = surface->layers[i].get();
            if (layer == nullptr || !layer->imageName)
                continue;
            layer->texture = cache.findByPrefix(*layer->imageName);
            if (layer->texture != nullptr)
                layer->imageName.reset();
        }
    }
}

void Scene::combineSurfaces() {
    for (const auto& surface : surfaces) {
        if (surface->layerCount != 2 || !surface->layers[0] || !surface->layers[1])
            continue;
        Texture* colour = surface->layers[0]->texture;
        Texture* alpha = surface->layers[1]->texture;
        if (colour != nullptr && alpha != nullptr)
            combineTextures(*colour, *alpha);
    }
}

} // namespace ostrel
