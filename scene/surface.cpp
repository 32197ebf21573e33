/*
 * Adds image layers to a surface, at most kMaxLayers, filling each slot before layerCount counts
 * it.
 */
#include "scene/surface.h"

#include <new>

namespace ostrel {

TextureLayer* Surface::addLayer() {
    if (layerCount >= kMaxLayers)
        return nullptr;
    try {
        layers[layerCount] = std::make_unique<TextureLayer>();
    } catch (const std::bad_alloc&) {
        // Out of memory, layerCount stays as it was, so the next call tries the same slot again.
        return nullptr;
    }
    return layers[layerCount++].get();
}

} // namespace ostrel
