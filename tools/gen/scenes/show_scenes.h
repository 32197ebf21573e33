// The show's scenes: their file names, their lengths in scene frames, and their writers. The script
// plays each over sections of the tune (tools/gen/show_timing.h), some of them twice through
// different cameras.
#pragma once

#include "tools/gen/scenes/scene_building.h"

#include <cmath>
#include <filesystem>

namespace ostrel::gen {

inline constexpr const char* kTitleScene = "TITLE.LWS";
inline constexpr const char* kToriScene = "TORI.LWS";
inline constexpr const char* kCityScene = "CITY.LWS";
inline constexpr const char* kFlagScene = "FLAG.LWS";

// Two sections of two patterns each: the opening and the finale.
inline constexpr float kTitleLength = 930;
// Two patterns, played twice through different cameras.
inline constexpr float kToriLength = 466;
// Three patterns.
inline constexpr float kCityLength = 699;
// Two patterns.
inline constexpr float kFlagLength = 466;

bool writeTitleScene(const std::filesystem::path& folder);
bool writeToriScene(const std::filesystem::path& folder);
bool writeCityScene(const std::filesystem::path& folder);
bool writeFlagScene(const std::filesystem::path& folder);

} // namespace ostrel::gen
