// The one way the tools read a time: "12.5s" seconds, "375f" frames, "380u" script clock units of
// 33 ms, or a plain number in the option's own unit. Options that name a scene turn a time into
// scene frames, the others into show seconds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool {

// The script's clock unit, in seconds.
constexpr double kSecondsPerUnit = 0.033;
// The show's frame rate where no scene gives one.
constexpr double kShowFramesPerSecond = 30.0;

enum class TimeUnit { Plain, Seconds, Frames, Units };

struct TimeValue {
    double number = 0.0;
    TimeUnit unit = TimeUnit::Plain;
};

// A finite number, optionally followed by one of s, f, u, and nothing else; false otherwise.
bool parseTime(std::string_view text, TimeValue& value);
// Times separated by commas, at least one.
bool parseTimeList(std::string_view text, std::vector<TimeValue>& values);

// In scene frames (a plain number already is one): seconds as the scene's Key lines count them,
// at its rate; one frame per clock unit, as PLAY advances the scene.
double sceneFramesOf(const TimeValue& value, double framesPerSecond);
// The scene frame as the scene's clock takes it (a float); false when it is beyond a float's range.
bool sceneFrameFits(double frame, float& sceneFrame);
// In show seconds (a plain number already is one): frames at 30 a second, units of 33 ms.
double showSecondsOf(const TimeValue& value);

// "15f = 0.5s = 15u": a scene frame in all three units, each as the options take it.
std::string describeSceneFrame(double frame, double framesPerSecond);

} // namespace ostrel::tool
