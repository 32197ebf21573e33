// Any bytes as a scene file, mounted beside a small valid object file with two layers and an MDD
// cache, loaded into a Scene with services attached: the reader must neither crash nor read outside
// the file, whatever lines, numbers, key counts or paths it meets.
#include "actors/actor_factory.h"
#include "datafile/vfs.h"
#include "fuzz_mount.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_reader.h"
#include "scene/mdd_writer.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> objectFile() {
    ostrel::LwoWriter writer;
    for (std::uint16_t layer = 0; layer < 2; ++layer) {
        writer.layer(layer);
        writer.points({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
        writer.triangles({{0, 1, 2}});
    }
    return writer.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ostrel::SceneServiceParts parts;
    static const std::vector<std::uint8_t> object = objectFile();
    static const std::vector<std::uint8_t> cache =
        ostrel::writeMdd({{0, 0, 0, 1, 0, 0, 0, 1, 0}}, 1.0f / 30.0f);

    ostrel::VFS vfs;
    if (!ostrel::fuzz::mountMembers(vfs, {{"scene.lws", std::vector<std::uint8_t>(data, data + size)},
                                          {"ship.lwo", object},
                                          {"wave.mdd", cache}}))
        return 0;
    ostrel::Scene scene;
    scene.services = &parts.services;
    ostrel::LwsReader::Load(vfs, "scene.lws", scene, ostrel::CreateActor);
    // Image requests (a sprite actor makes up to 1998 of them) would pile up from input to input.
    parts.textureCache.release();
    return 0;
}
