// Reads and converts the tools' time options.
#include "tools/toolkit/time_option.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ostrel::tool {

bool parseTime(std::string_view text, TimeValue& value) {
    TimeUnit unit = TimeUnit::Plain;
    if (!text.empty()) {
        switch (text.back()) {
        case 's':
            unit = TimeUnit::Seconds;
            break;
        case 'f':
            unit = TimeUnit::Frames;
            break;
        case 'u':
            unit = TimeUnit::Units;
            break;
        default:
            break;
        }
        if (unit != TimeUnit::Plain)
            text.remove_suffix(1);
    }
    double number = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars also reads "inf" and "nan", which no time may be.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(number))
        return false;
    value = {number, unit};
    return true;
}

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

double showSecondsOf(const TimeValue& value) {
    switch (value.unit) {
    case TimeUnit::Frames:
        return value.number / kShowFramesPerSecond;
    case TimeUnit::Units:
        return value.number * kSecondsPerUnit;
    case TimeUnit::Plain:
    case TimeUnit::Seconds:
        break;
    }
    return value.number;
}

std::string describeSceneFrame(double frame, double framesPerSecond) {
    char text[96];
    std::snprintf(text, sizeof text, "%.9gf = %.9gs = %.9gu", frame,
                  framesPerSecond > 0.0 ? frame / framesPerSecond : 0.0, frame);
    return text;
}

} // namespace ostrel::tool
