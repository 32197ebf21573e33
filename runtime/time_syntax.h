// The one way a show time is written on a command line, for the player's --from and --loop and for
// every tool: "12.5s" seconds, "375f" frames at 30 a second, "380u" script clock units of 33 ms, or
// a plain number in the option's own unit.
#pragma once

#include <string_view>

namespace ostrel {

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
// In show seconds (a plain number already is one): frames at 30 a second, units of 33 ms.
double showSecondsOf(const TimeValue& value);

} // namespace ostrel
