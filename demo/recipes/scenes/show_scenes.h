// The show's scenes: their file names, their lengths in scene frames, and their writers. The script
// plays each over sections of the tune (show_timing.h), some of them twice through different
// cameras.
#pragma once

#include "gen/scenes/scene_building.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace ostrel::gen {

inline constexpr const char* kTitleScene = "TITLE.LWS";
inline constexpr const char* kToriScene = "TORI.LWS";
inline constexpr const char* kCityScene = "CITY.LWS";
inline constexpr const char* kFlagScene = "FLAG.LWS";
inline constexpr const char* kRingsScene = "RINGS.LWS";
// The swarms' sub-scenes, loaded by the scenes above, never by the script.
inline constexpr const char* kLanternSwarmScene = "SUB_LANTERN.LWS";
inline constexpr const char* kLeafSwarmScene = "SUB_LEAVES.LWS";

// The opening (two patterns) and the climax (three).
inline constexpr float kTitleIntroLength = 465;
inline constexpr float kTitleLength = kTitleIntroLength + 699;
// Two patterns, played twice through different cameras.
inline constexpr float kToriLength = 466;
// The first verse's three patterns down the street, then the second chorus's two over the roofs.
inline constexpr float kCityFirstLength = 699;
inline constexpr float kCityLength = kCityFirstLength + 466;
// The breakdown's two patterns, then the coda's two at dusk.
inline constexpr float kFlagFirstLength = 466;
inline constexpr float kFlagLength = kFlagFirstLength + 466;
// The bridge: three patterns.
inline constexpr float kRingsLength = 699;

// A swarm's sub-scene loops over this many frames.
inline constexpr float kSwarmLoopFrames = 60;
// The scale of a swarm's null: its copies move and grow by this much.
inline constexpr float kSwarmScale = 0.03f;

// The line of a swarm null of kSwarmScale: COUNT copies of SCENE from frame START to END, starting in
// a box of `spread` and wandering at most `limit` from the null, both in scene units.
std::string swarmActor(const char* scene, int count, float start, float end, const Vector3& spread,
                       const Vector3& limit);

// The stage every scene stands on: the unlit sky dome, lowered and turned, and the tiled floor at
// the given height. They are the scene's first two objects.
void addStage(SceneBuilder& scene, float skyDrop, float skyHeading, float floorHeight);

bool writeTitleScene(const std::filesystem::path& folder);
bool writeToriScene(const std::filesystem::path& folder);
bool writeCityScene(const std::filesystem::path& folder);
bool writeFlagScene(const std::filesystem::path& folder);
bool writeRingsScene(const std::filesystem::path& folder);
bool writeLanternSwarmScene(const std::filesystem::path& folder);
bool writeLeafSwarmScene(const std::filesystem::path& folder);

} // namespace ostrel::gen
