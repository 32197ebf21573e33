#include "lightwave/lws_fixer.h"

#include "scene/lws_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace ostrel::lws {

namespace {

struct Word {
    std::size_t begin = 0, end = 0;
};

// The words of line into words, which keeps its room from one line to the next.
void wordsOf(std::string_view line, std::vector<Word>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isLwsSpace(line[i]))
            ++i;
        if (i == line.size())
            break;
        const std::size_t begin = i;
        while (i < line.size() && !isLwsSpace(line[i]))
            ++i;
        words.push_back({begin, i});
    }
}

std::string_view text(std::string_view line, const Word& word) {
    return line.substr(word.begin, word.end - word.begin);
}

std::optional<std::uint32_t> hexNumber(std::string_view word) {
    if (word.empty() || word.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : word) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// An item identifier as later versions write it on an item's own line: eight hexadecimal digits,
// the first naming the item's sort (1 object, 2 light, 3 camera).
std::optional<std::uint32_t> itemId(std::string_view word, char sort) {
    if (word.size() != 8 || word[0] != sort)
        return std::nullopt;
    return hexNumber(word);
}

std::string hex8(std::uint32_t value) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08X", value);
    return buffer;
}

// Names in the order first seen, each once; the set keeps a file of many names from a quadratic search.
void addOnce(std::vector<std::string>& names, std::set<std::string, std::less<>>& seen,
             std::string_view name) {
    if (seen.emplace(name).second)
        names.emplace_back(name);
}

// The line without one word: with the white space after it, or before it when it ends the line.
std::string withoutWord(std::string_view line, const std::vector<Word>& words, std::size_t index) {
    const std::size_t end = index + 1 < words.size() ? words[index + 1].begin : line.size();
    const std::size_t begin = index + 1 < words.size() ? words[index].begin : words[index - 1].end;
    return std::string(line.substr(0, begin)) + std::string(line.substr(end));
}

std::string withWord(std::string_view line, const Word& word, std::string_view replacement) {
    return std::string(line.substr(0, word.begin)) + std::string(replacement) +
           std::string(line.substr(word.end));
}

// Where an item line of the later form holds its identifier, and the sort digit it must carry.
struct ItemLine {
    std::string_view keyword;
    std::size_t idWord;   // index among the line's words
    std::size_t minWords; // words the later form has at least
    char sort;
};
constexpr ItemLine kItemLines[] = {
    {"LoadObjectLayer", 2, 4, '1'},
    {"AddNullObject", 1, 3, '1'},
    {"AddLight", 1, 2, '2'},
    {"AddCamera", 1, 2, '3'},
};

// The item line's sort digit and the index of its identifier word, when the line is of the later
// form and carries one.
const ItemLine* itemLineOf(std::string_view keyword) {
    for (const ItemLine& item : kItemLines)
        if (keyword == item.keyword)
            return &item;
    return nullptr;
}

std::optional<std::size_t> idWordOf(std::string_view line, const std::vector<Word>& words,
                                    const ItemLine* item) {
    if (item == nullptr || words.size() < item->minWords ||
        !itemId(text(line, words[item->idWord]), item->sort))
        return std::nullopt;
    return item->idWord;
}

// Calls visit(index, line) for every line, from 0: lines end at CR LF, LF or a lone CR. True when
// some line ended otherwise than in CR LF, or the last had no end.
template <typename Visit> bool forEachLine(std::string_view in, Visit visit) {
    bool otherEnds = false;
    std::size_t index = 0;
    for (std::size_t pos = 0; pos < in.size(); ++index) {
        const std::size_t end = in.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            visit(index, in.substr(pos));
            return true;
        }
        visit(index, in.substr(pos, end - pos));
        if (in[end] == '\r' && end + 1 < in.size() && in[end + 1] == '\n') {
            pos = end + 2;
        } else {
            otherEnds = true;
            pos = end + 1;
        }
    }
    return otherEnds;
}

} // namespace

FixReport fixScene(std::string_view in, std::string& out) {
    FixReport report;
    out.clear();
    if (!in.starts_with("LWSC"))
        return report;
    report.isScene = true;

    // Two passes over the lines, keeping nothing of each but what the second needs, so a file of
    // millions of lines costs no more than its text and its fixed copy.
    // The reader numbers objects (placed layers and nulls), lights and cameras in file order, each
    // sort from 0; identifiers are mapped onto those numbers with their sort digit.
    std::map<std::uint32_t, std::uint32_t> numbers;
    std::uint32_t counts[4] = {};
    std::size_t idLines = 0;
    std::set<std::string, std::less<>> pluginsSeen, objectFilesSeen;
    std::vector<Word> words;
    report.lineEnds = forEachLine(in, [&](std::size_t index, std::string_view line) {
        if (index == 1)
            report.version = std::string(line);
        if (index < 2)
            return;
        wordsOf(line, words);
        if (words.empty())
            return;
        const std::string_view keyword = text(line, words[0]);
        if (keyword == "AddBone")
            ++report.bones;
        if (keyword == "Plugin" && words.size() >= 4 && text(line, words[3]) != "MD_Plug")
            addOnce(report.plugins, pluginsSeen, text(line, words[3]));
        const ItemLine* item = itemLineOf(keyword);
        if (item == nullptr)
            return;
        const auto sort = static_cast<std::uint32_t>(item->sort - '0');
        const std::uint32_t number = counts[sort]++;
        if (const auto idWord = idWordOf(line, words, item)) {
            numbers.emplace(*itemId(text(line, words[*idWord]), item->sort), sort << 28 | number);
            ++idLines;
        }
    });

    out.reserve(in.size() + in.size() / 16);
    std::string fixed;
    forEachLine(in, [&](std::size_t index, std::string_view line) {
        wordsOf(line, words);
        const std::string_view keyword = words.empty() ? std::string_view() : text(line, words[0]);
        const std::optional<std::size_t> idWord =
            index >= 2 && !words.empty() ? idWordOf(line, words, itemLineOf(keyword)) : std::nullopt;
        fixed.clear();
        if (index == 1 && idLines > 0) {
            fixed = "3"; // the item lines are now those of version 3
        } else if (idWord) {
            fixed = withoutWord(line, words, *idWord);
            ++report.itemIds;
        } else if (!numbers.empty() && (keyword == "ParentItem" || keyword == "TargetItem") &&
                   words.size() >= 2) {
            const auto id = hexNumber(text(line, words[1]));
            const std::uint32_t sort = id ? *id >> 28 : 0;
            const auto found = sort >= 1 && sort <= 3 ? numbers.find(*id) : numbers.end();
            if (sort < 1 || sort > 3) {
                fixed = line; // bones and what the reader ignores anyway
            } else if (found == numbers.end()) {
                ++report.droppedLinks; // removed: its low digits would name an unrelated item
                return;
            } else {
                fixed = withWord(line, words[1], hex8(found->second));
                report.relinked += found->second != *id ? 1 : 0;
            }
        } else if (!numbers.empty() && keyword == "MorphTarget" && words.size() >= 2 &&
                   itemId(text(line, words[1]), '1')) {
            // The reader takes an object number counted from 1 here.
            const auto found = numbers.find(*itemId(text(line, words[1]), '1'));
            if (found == numbers.end()) {
                ++report.droppedLinks;
                return;
            }
            fixed = withWord(line, words[1], std::to_string((found->second & 0xFFFFu) + 1));
            ++report.relinked;
        } else {
            fixed = line;
        }
        if (keyword == "LoadObjectLayer") {
            // The reader's rule: the text after the last separator or blank.
            const std::size_t separator = fixed.find_last_of("/\\ :");
            if (separator != std::string::npos && separator + 1 < fixed.size())
                addOnce(report.objectFiles, objectFilesSeen, std::string_view(fixed).substr(separator + 1));
        }
        out += fixed;
        out += "\r\n";
    });
    report.changed = out != in;
    return report;
}

std::string FixReport::describe() const {
    std::vector<std::string> parts;
    if (lineEnds)
        parts.emplace_back("line ends to CR LF");
    if (itemIds > 0)
        parts.push_back("item identifiers removed from " + std::to_string(itemIds) +
                        (itemIds == 1 ? " line" : " lines") +
                        (version != "3" ? " (version " + version + " to 3)" : std::string()));
    if (relinked > 0)
        parts.push_back("renumbered " + std::to_string(relinked) + (relinked == 1 ? " link" : " links"));
    if (droppedLinks > 0)
        parts.push_back("removed " + std::to_string(droppedLinks) + (droppedLinks == 1 ? " link" : " links") +
                        " to items the file does not have");
    std::string result;
    for (const std::string& part : parts)
        result += (result.empty() ? "" : ", ") + part;
    if (result.empty())
        result = changed ? "rewritten" : "unchanged";

    std::vector<std::string> unused;
    if (bones > 0)
        unused.push_back(std::to_string(bones) + (bones == 1 ? " bone" : " bones"));
    if (!plugins.empty()) {
        std::string names;
        for (const std::string& plugin : plugins)
            names += (names.empty() ? "" : ", ") + plugin;
        unused.push_back("plug-ins (" + names + ")");
    }
    if (!unused.empty()) {
        result += "; not used by the engine: ";
        for (std::size_t i = 0; i < unused.size(); ++i)
            result += (i == 0 ? "" : ", ") + unused[i];
    }
    return result;
}

} // namespace ostrel::lws
