/*
 * Holds the pieces check's passes share: printing findings, rewriting line ends as CR LF while
 * noting odd ones, mapping byte offsets to lines, and suggesting a keyword for a misspelt word by
 * an edit distance that ignores case and counts a swap of neighbours as one edit.
 */
#include "tools/check_findings.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ostrel::tool {

void printFinding(const Finding& finding) {
    std::string where = finding.file;
    // A line of 0 prints the file name alone.
    if (finding.line > 0)
        where += ":" + std::to_string(finding.line);
    std::printf("%s: %s%s\n", where.c_str(), finding.warning ? "warning: " : "", finding.message.c_str());
}

bool anyError(std::span<const Finding> findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return !f.warning; });
}

CrLfText withCrLfEnds(std::string_view text) {
    CrLfText result;
    // The extra sixteenth is room for the CRs that bare LF or CR ends gain.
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
        // A CR LF pair is taken as one end. A lone CR or LF counts as another end: "a\nb\r\n"
        // gives two lines, with otherEnds 1 and firstOtherEnd 1.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            pos = end + 2;
            continue;
        }
        if (result.otherEnds++ == 0)
            result.firstOtherEnd = result.lines;
        // Text that ends in a line end adds no empty last line, because the loop stops at the end
        // of the text; empty text gives zero lines.
        pos = end + 1;
    }
    return result;
}

LineNumbers::LineNumbers(std::string_view text) {
    starts_.push_back(0);
    for (std::size_t pos = text.find("\r\n"); pos != std::string_view::npos; pos = text.find("\r\n", pos + 2))
        starts_.push_back(pos + 2);
}

std::size_t LineNumbers::at(std::size_t offset) const {
    // The count of line starts at or before offset is the line number. For "ab\r\ncd" the starts
    // are {0,4}, so offset 3 gives 1 and offset 4 gives 2.
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                    starts_.begin());
}

namespace {

char folded(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Edits between a and b, letter case ignored, counting a swap of two neighbours as one.
std::size_t editDistance(std::string_view a, std::string_view b) {
    const std::size_t columns = b.size() + 1;
    // at(i, j) is the distance between the first i letters of a and the first j of b, in a
    // row-major table.
    std::vector<std::size_t> d((a.size() + 1) * columns);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // A swapped neighbour pair costs one edit from two letters back: "PALY" to "PLAY" is
            // 1, not 2.
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

} // namespace

std::string_view nearestKeyword(std::string_view word, std::span<const std::string_view> keywords) {
    std::string_view best;
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    for (std::string_view keyword : keywords) {
        // Only an exact match returns empty; the same letters in another case give distance 0 and
        // are suggested.
        if (keyword == word)
            return {};
        // Marks of one or two characters are never what a longer word meant.
        if (keyword.size() < 3)
            continue;
        // "WAIT" allows one edit, and "SCENES" allows two; the strict < keeps the earlier keyword
        // on a tie.
        const std::size_t allowed = keyword.size() > 5 ? 2 : 1;
        const std::size_t distance = editDistance(word, keyword);
        if (distance <= allowed && distance < bestDistance) {
            best = keyword;
            bestDistance = distance;
        }
    }
    return best;
}

std::string counted(std::size_t count, std::string_view singular, std::string_view plural) {
    // Gives "one line" for 1, "3 lines" for 3, and "0 lines" for 0.
    return (count == 1 ? std::string("one") : std::to_string(count)) + " " +
           std::string(count == 1 ? singular : plural);
}

} // namespace ostrel::tool
