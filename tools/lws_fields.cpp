/*
 * Checks scene-file lines field by field. lineWords splits a line with LwsScanner. fieldFits
 * re-scans one word with the conversion for its kind and, for numbers, requires that nothing is
 * left over. fieldProblem walks the kinds string over the words after the keyword and reports the
 * first missing required field or misfit word, naming that field from the usage string.
 */
#include "tools/lws_fields.h"

#include "scene/lws_scanner.h"

#include <algorithm>
#include <cstdint>

namespace ostrel::tool {

std::vector<std::string> lineWords(std::string_view line) {
    std::vector<std::string> words;
    LwsScanner scanner(line);
    for (std::string word; scanner.word(word);)
        words.push_back(word);
    return words;
}

bool fieldFits(char kind, std::string_view word) {
    LwsScanner scanner(word);
    std::int32_t whole = 0;
    std::uint32_t hex = 0;
    float real = 0.0f;
    std::string text;
    switch (kind) {
    case 'i':
        return scanner.integer(whole) && scanner.rest().empty();
    case 'x':
        return scanner.hex(hex) && scanner.rest().empty();
    case 'f':
        return scanner.real(real) && scanner.rest().empty();
    default:
        // For 's' (and any unknown kind), readable text is enough; unlike the number kinds,
        // trailing characters are not checked.
        return scanner.word(text);
    }
}

namespace {

std::vector<std::string_view> names(std::string_view usage) {
    std::vector<std::string_view> result;
    for (std::size_t pos = 0; pos < usage.size();) {
        // find returns npos after the last space, and min clamps it so the last name runs to the
        // end. "R G B" gives R, G and B, while two spaces in a row give an empty name.
        const std::size_t end = std::min(usage.find(' ', pos), usage.size());
        result.push_back(usage.substr(pos, end - pos));
        pos = end + 1;
    }
    return result;
}

std::string_view kindName(char kind) {
    switch (kind) {
    case 'i':
        return "a whole number";
    case 'x':
        return "a hexadecimal number";
    default:
        return "a number";
    }
}

} // namespace

std::string fieldProblem(const std::vector<std::string>& words, std::string_view kinds,
                         std::string_view usage, std::string_view whenMissing) {
    const std::vector<std::string_view> fieldNames = names(usage);
    const std::size_t given = words.empty() ? 0 : words.size() - 1;
    bool optional = false;
    std::size_t field = 0;
    for (char kind : kinds) {
        if (kind == '|') {
            optional = true;
            continue;
        }
        // Once the words run out, a required kind gives the message and any kind after a '|' ends
        // the check cleanly. With "fff|f", three numbers pass and two fail, and words beyond the
        // kinds are never examined.
        if (field >= given) {
            if (optional)
                return {};
            return words.front() + " takes " + std::string(usage) + ", this line gives " +
                   (given == 0 ? std::string("none") : std::to_string(given)) + ": " +
                   std::string(whenMissing);
        }
        const std::string& word = words[field + 1];
        if (!fieldFits(kind, word)) {
            const std::string_view name = field < fieldNames.size() ? fieldNames[field] : std::string_view();
            return "'" + word + "' (" + std::string(name) + ") is not " + std::string(kindName(kind)) +
                   ": the reader misreads the line from there on";
        }
        ++field;
    }
    return {};
}

} // namespace ostrel::tool
