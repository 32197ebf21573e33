/*
 * Splits a script line into words and signed whole numbers, one argument per call, from a position
 * kept between calls; once a call finds nothing, failed_ makes every later call find nothing too.
 */
#include "script/line_scanner.h"

namespace ostrel {

bool isScriptSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void LineScanner::skipSpace() {
    while (pos_ < line_.size() && isScriptSpace(line_[pos_]))
        ++pos_;
}

std::optional<std::string> LineScanner::word() {
    if (failed_)
        return std::nullopt;
    skipSpace();
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !isScriptSpace(line_[pos_]))
        ++pos_;
    if (pos_ == start) {
        failed_ = true;
        return std::nullopt;
    }
    // pos_ has already passed the whole word, so the part beyond kMaxWord is dropped rather than
    // read as the next word.
    return std::string(line_.substr(start, std::min(pos_ - start, kMaxWord)));
}

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // 99 is above every base's digit range, so any other character ends the number.
    return 99;
}

} // namespace

std::optional<std::int32_t> LineScanner::number() {
    if (failed_)
        return std::nullopt;
    skipSpace();
    std::size_t p = pos_;
    bool negative = false;
    if (p < line_.size() && (line_[p] == '+' || line_[p] == '-')) {
        negative = line_[p] == '-';
        ++p;
    }
    unsigned base = 10;
    if (p < line_.size() && line_[p] == '0') {
        base = 8;
        // "0x" only counts as a prefix when a hexadecimal digit follows; otherwise the number is
        // the lone 0 and the x is left for whatever reads next.
        if (p + 2 < line_.size() && (line_[p + 1] == 'x' || line_[p + 1] == 'X') &&
            digitValue(line_[p + 2]) < 16) {
            base = 16;
            p += 2;
        }
    }
    const std::size_t digitsStart = p;
    std::uint32_t value = 0;
    // A lone 0 is itself read as an octal digit, so "0" gives 0, and "08" gives 0 and leaves the
    // 8. Example: "0x1F" reads 1 and then F, for 31.
    while (p < line_.size() && digitValue(line_[p]) < static_cast<int>(base)) {
        value = value * base + static_cast<std::uint32_t>(digitValue(line_[p]));
        ++p;
    }
    if (p == digitsStart) {
        failed_ = true;
        return std::nullopt;
    }
    pos_ = p;
    // Negation wraps in unsigned arithmetic, so "-5" becomes 4294967291, which the cast returns as
    // -5.
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

} // namespace ostrel
