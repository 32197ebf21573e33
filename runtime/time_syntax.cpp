/*
 * Turns a command-line time such as "12.5s", "375f" or "380u" into a number and its unit, and
 * converts that pair into show seconds. The parser writes value only when the whole text is
 * accepted.
 */
#include "runtime/time_syntax.h"

#include <charconv>
#include <cmath>

namespace ostrel {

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
        // Only a recognised suffix is dropped, so "12x" keeps its x and fails the full-length
        // check below. A bare "s" leaves empty text, which is also rejected.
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

double showSecondsOf(const TimeValue& value) {
    switch (value.unit) {
    case TimeUnit::Frames:
        // 375f gives 375 / 30 = 12.5 seconds; 380u below gives 380 * 0.033 = 12.54.
        return value.number / kShowFramesPerSecond;
    case TimeUnit::Units:
        return value.number * kSecondsPerUnit;
    case TimeUnit::Plain:
    case TimeUnit::Seconds:
        break;
    }
    return value.number;
}

} // namespace ostrel
