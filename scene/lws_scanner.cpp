#include "scene/lws_scanner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ostrel {

bool isLwsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

LwsScanner::LwsScanner(std::string_view line) {
    length_ = std::min(line.size(), kMaxLine);
    std::memcpy(text_, line.data(), length_);
    text_[length_] = '\0';
    // The C library's conversions stop at a zero byte; the line's own end must agree with them.
    length_ = std::strlen(text_);
}

void LwsScanner::skipSpace() {
    while (pos_ < length_ && isLwsSpace(text_[pos_]))
        ++pos_;
}

bool LwsScanner::word(std::string& out) {
    if (failed_)
        return false;
    skipSpace();
    const std::size_t start = pos_;
    while (pos_ < length_ && !isLwsSpace(text_[pos_]))
        ++pos_;
    if (pos_ == start) {
        failed_ = true;
        return false;
    }
    out.assign(text_ + start, pos_ - start);
    return true;
}

// The conversions below run over text_, which is zero-terminated inside its own array, so none of
// them can read past the line.

bool LwsScanner::integer(std::int32_t& out) {
    std::uint32_t low = 0;
    if (!wholeNumber(0, low))
        return false;
    out = static_cast<std::int32_t>(low);
    return true;
}

bool LwsScanner::hex(std::uint32_t& out) {
    return wholeNumber(16, out);
}

bool LwsScanner::wholeNumber(int base, std::uint32_t& low) {
    if (failed_)
        return false;
    skipSpace();
    const char* digits = text_ + pos_;
    bool negative = false;
    if (*digits == '+' || *digits == '-') {
        negative = *digits == '-';
        ++digits;
    }
    // strtoull would accept a second sign or leading space; the field must continue right here.
    if (isLwsSpace(*digits) || *digits == '+' || *digits == '-') {
        failed_ = true;
        return false;
    }
    char* end = nullptr;
    // Unsigned so that values past the signed range keep their low bits instead of saturating.
    const unsigned long long value = std::strtoull(digits, &end, base);
    if (end == digits) {
        failed_ = true;
        return false;
    }
    low = static_cast<std::uint32_t>(value);
    if (negative)
        low = 0u - low;
    pos_ = static_cast<std::size_t>(end - text_);
    return true;
}

bool LwsScanner::real(float& out) {
    if (failed_)
        return false;
    skipSpace();
    const char* start = text_ + pos_;
    char* end = nullptr;
    const float value = std::strtof(start, &end);
    if (end == start) {
        failed_ = true;
        return false;
    }
    out = value;
    pos_ = static_cast<std::size_t>(end - text_);
    return true;
}

} // namespace ostrel
