// Any bytes through both fixers, as ostrel-tool fix meets them: neither may crash or read outside
// the input. What the object fixer accepts must be an object it leaves unchanged when fixed again
// (no polygon left to split, no map to drop, no tag or map entry repeated), and whose polygons the
// reader takes as triangles; a fixed scene must need no further fixing.
#include "datafile/vfs_file.h"
#include "lightwave/lwo_fixer.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lws_fixer.h"
#include "scene/scene.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy lets the sanitizer catch any read past the input.
    const std::vector<std::uint8_t> input(data, data + size);
    std::vector<std::uint8_t> object;
    const ostrel::lwo::FixReport report = ostrel::lwo::fixObject(input, object);
    if (report.isLwo2 && report.fault.empty()) {
        std::vector<std::uint8_t> again;
        const ostrel::lwo::FixReport second = ostrel::lwo::fixObject(object, again);
        if (!second.fault.empty() || second.triangulated != 0 || second.droppedPolygons != 0 ||
            second.droppedMaps != 0 || second.repeatedEntries != 0)
            __builtin_trap();
        ostrel::VfsFile file;
        file.name = "fuzz.lwo";
        file.data = object;
        file.size = static_cast<std::uint32_t>(object.size());
        file.loaded = true;
        ostrel::Scene scene;
        ostrel::LwoReader::Load(&file, &scene);
    }
    std::string scene;
    const ostrel::lws::FixReport fixedScene = ostrel::lws::fixScene(
        std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), scene);
    if (fixedScene.isScene) {
        std::string again;
        if (ostrel::lws::fixScene(scene, again).lineEnds)
            __builtin_trap();
    }
    return 0;
}
