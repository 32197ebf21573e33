#include "script/check_findings.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ostrel {

CrLfText withCrLfEnds(std::string_view text) {
    CrLfText result;
    result.text.reserve(text.size() + text.size() / 16);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        ++result.lines;
        if (end == std::string_view::npos) {
            result.text.append(text.substr(pos));
            result.text.append("\r\n");
            result.openLastLine = true;
            break;
        }
        result.text.append(text.substr(pos, end - pos));
        result.text.append("\r\n");
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            pos = end + 2;
            continue;
        }
        if (result.otherEnds++ == 0)
            result.firstOtherEnd = result.lines;
        pos = end + 1;
    }
    return result;
}

std::string sceneWithoutCrLf(std::string_view text) {
    if (text.find("\r\n") != std::string_view::npos || text.find_first_of("\r\n") == std::string_view::npos)
        return {};
    return "no line ends in CR LF: the reader sees no line and loads an empty scene";
}

namespace {

char folded(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The most edits nearestKeyword ever allows, and so the most two lengths may differ by.
constexpr std::size_t kMostEdits = 2;
// Keywords are short: a word longer than this plus kMostEdits is near none of them.
constexpr std::size_t kLongestKeyword = 64;

// Edits between a and b, letter case ignored, counting a swap of two neighbours as one; b at most
// kLongestKeyword long. Three rows of the table are all the swap needs.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::array<std::array<std::size_t, kLongestKeyword + 1>, 3> rows; // each row filled before read
    for (std::size_t j = 0; j <= b.size(); ++j)
        rows[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        auto& row = rows[i % 3];
        const auto& above = rows[(i + 2) % 3];
        const auto& twoAbove = rows[(i + 1) % 3];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                row[j] = std::min(row[j], twoAbove[j - 2] + 1);
        }
    }
    return rows[a.size() % 3][b.size()];
}

} // namespace

std::string_view nearestKeyword(std::string_view word, std::span<const std::string_view> keywords) {
    std::string_view best;
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    for (std::string_view keyword : keywords) {
        if (keyword == word)
            return {};
    }
    // Too long to be a keyword misspelt: no table is worth filling.
    if (word.size() > kLongestKeyword + kMostEdits)
        return {};
    for (std::string_view keyword : keywords) {
        // Marks of one or two characters are never what a longer word meant.
        if (keyword.size() < 3 || keyword.size() > kLongestKeyword)
            continue;
        const std::size_t allowed = keyword.size() > 5 ? kMostEdits : 1;
        // Lengths further apart than the edits allowed need more of them.
        const std::size_t apart =
            word.size() > keyword.size() ? word.size() - keyword.size() : keyword.size() - word.size();
        if (apart > allowed)
            continue;
        const std::size_t distance = editDistance(word, keyword);
        if (distance <= allowed && distance < bestDistance) {
            best = keyword;
            bestDistance = distance;
        }
    }
    return best;
}

std::string counted(std::size_t count, std::string_view singular, std::string_view plural) {
    return (count == 1 ? std::string("one") : std::to_string(count)) + " " +
           std::string(count == 1 ? singular : plural);
}

} // namespace ostrel
