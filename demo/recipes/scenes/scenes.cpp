/*
 * Writes the show's seven scenes into one folder, the swarm sub-scenes first.
 */
#include "demo/recipes/generators.h"
#include "demo/recipes/scenes/show_scenes.h"

namespace ostrel::gen {

bool writeScenes(const std::filesystem::path& folder) {
    // The && chain stops at the first writer returning false, so later scenes stay unwritten.
    return writeLanternSwarmScene(folder) && writeLeafSwarmScene(folder) && writeTitleScene(folder) &&
           writeToriScene(folder) && writeCityScene(folder) && writeFlagScene(folder) &&
           writeRingsScene(folder);
}

} // namespace ostrel::gen
