// Any bytes as an LWO2 object loaded into a fresh Scene: the reader must neither crash nor read
// outside the file, and what it leaves in the Scene must be safe to prepare and draw: every corner
// index inside its object's points, every face surface one of the scene's, at most two layers.
// An input whose first byte is odd is taken as chunk data behind a valid FORM LWO2 header, so the
// fuzzer reaches the chunk readers without first guessing the header and its size.
#include "datafile/vfs_file.h"
#include "lightwave/lwo_reader.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void checkScene(const ostrel::Scene& scene) {
    for (const auto& object : scene.objects) {
        for (const ostrel::Face& face : object->faces) {
            for (std::uint32_t index : face.index)
                if (index >= object->vertexCount())
                    __builtin_trap();
            if (face.surface != nullptr &&
                std::none_of(scene.surfaces.begin(), scene.surfaces.end(),
                             [&](const auto& surface) { return surface.get() == face.surface; }))
                __builtin_trap();
        }
    }
    for (const auto& surface : scene.surfaces)
        if (surface->layerCount > ostrel::Surface::kMaxLayers)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::VfsFile file;
    file.name = "fuzz.lwo";
    if (size > 0 && (data[0] & 1) != 0) {
        const auto formSize = static_cast<std::uint32_t>(size - 1 + 4);
        file.data = {'F',
                     'O',
                     'R',
                     'M',
                     static_cast<std::uint8_t>(formSize >> 24),
                     static_cast<std::uint8_t>(formSize >> 16),
                     static_cast<std::uint8_t>(formSize >> 8),
                     static_cast<std::uint8_t>(formSize),
                     'L',
                     'W',
                     'O',
                     '2'};
        file.data.insert(file.data.end(), data + 1, data + size);
    } else {
        file.data.assign(data, data + size);
    }
    file.size = static_cast<std::uint32_t>(file.data.size());
    file.loaded = true;
    // The exact-size copy lets the sanitizer catch any read past the file's bytes.
    file.data.shrink_to_fit();

    ostrel::SceneServiceParts parts; // outlives the scene, which leaves its texture cache
    ostrel::Scene scene;
    scene.services = &parts.services;
    ostrel::LwoReader::Load(&file, &scene);
    checkScene(scene);
    return 0;
}
