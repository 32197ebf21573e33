// The generators of the show's content. Each writes its files into one output folder and returns
// false after printing why it could not. The same sources always give the same bytes: no clocks, no
// unseeded randomness, no iteration over unordered containers.
#pragma once

#include <filesystem>

namespace ostrel::gen {

// Music: "mus_ostrelload.it" (the loading tune), "mus_ostrel.it" (the show's tune) and
// "mus_musicbox.it" (the layer a scene adds to the breakdown).
bool writeMusic(const std::filesystem::path& folder);

// LWO2 objects, MDD point caches, images in every accepted format and the sound samples.
bool writeObjects(const std::filesystem::path& folder);
bool writePointCaches(const std::filesystem::path& folder);
bool writeImages(const std::filesystem::path& folder);
bool writeSamples(const std::filesystem::path& folder);

// The LightWave scenes of the show.
bool writeScenes(const std::filesystem::path& folder);

} // namespace ostrel::gen
