// The show's object writers split over the object files, and what its objects share with its
// pictures.
#pragma once

#include "gen/assets/surfaces.h"

#include <filesystem>

namespace ostrel::gen {

// The sky dome reaches this far below the horizon so that no gap shows under hills; the sky picture
// puts its horizon glow where the dome's texture coordinates meet the horizon.
constexpr float kSkyLowestDegrees = 12.0f;

// The writers of the scenery objects (terrain, city, floor), called by writeObjects.
bool writeSceneryObjects(const std::filesystem::path& folder);
// The writers of the effects' objects (screen, lantern, leaf), called by writeObjects.
bool writeEffectObjects(const std::filesystem::path& folder);

} // namespace ostrel::gen
