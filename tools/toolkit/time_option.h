// The tools' side of the time syntax (runtime/time_syntax.h): lists of times, and the scene frames
// that options naming a scene turn a time into; the others take show seconds.
#pragma once

#include "runtime/time_syntax.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool {

using ostrel::kSecondsPerUnit;
using ostrel::kShowFramesPerSecond;
using ostrel::parseTime;
using ostrel::showSecondsOf;
using ostrel::TimeUnit;
using ostrel::TimeValue;

// Times separated by commas, at least one.
bool parseTimeList(std::string_view text, std::vector<TimeValue>& values);

// In scene frames (a plain number already is one): seconds as the scene's Key lines count them,
// at its rate; one frame per clock unit, as PLAY advances the scene.
double sceneFramesOf(const TimeValue& value, double framesPerSecond);
// The scene frame as the scene's clock takes it (a float); false when it is beyond a float's range.
bool sceneFrameFits(double frame, float& sceneFrame);

// "15f = 0.5s = 15u": a scene frame in all three units, each as the options take it.
std::string describeSceneFrame(double frame, double framesPerSecond);

} // namespace ostrel::tool
