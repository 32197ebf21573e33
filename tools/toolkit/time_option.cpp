// Reads and converts the tools' time options.
#include "tools/toolkit/time_option.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ostrel::tool {

// The text is split at each comma, and each piece is parsed in turn. values is appended to, not
// cleared. On the first piece that fails, the function returns false with the earlier pieces
// already pushed.
bool parseTimeList(std::string_view text, std::vector<TimeValue>& values) {
    for (;;) {
        const std::size_t comma = text.find(',');
        TimeValue value;
        if (!parseTime(text.substr(0, comma), value))
            return false;
        values.push_back(value);
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

// Only seconds are scaled: 0.5 s at 30 frames a second gives 15 frames. Plain, frame and unit
// values pass through as their number.
double sceneFramesOf(const TimeValue& value, double framesPerSecond) {
    switch (value.unit) {
    case TimeUnit::Seconds:
        return value.number * framesPerSecond;
    case TimeUnit::Plain:
    case TimeUnit::Frames:
    case TimeUnit::Units:
        break;
    }
    return value.number;
}

bool sceneFrameFits(double frame, float& sceneFrame) {
    // Converting a double beyond a float's range is undefined, not infinity.
    if (!(std::fabs(frame) <= std::numeric_limits<float>::max()))
        return false;
    sceneFrame = static_cast<float>(frame);
    return true;
}

std::string describeSceneFrame(double frame, double framesPerSecond) {
    char text[96];
    // When the rate is not positive, the seconds column shows 0 rather than dividing by it.
    std::snprintf(text, sizeof text, "%.9gf = %.9gs = %.9gu", frame,
                  framesPerSecond > 0.0 ? frame / framesPerSecond : 0.0, frame);
    return text;
}

} // namespace ostrel::tool
