// The fields of one scene-file line as the scene reader's formatted scans take them, for check's
// scene pass: the words of the line, and whether each field is what its conversion reads whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool {

// Every word of the line, keyword first, over the part of the line the reader sees (the first 255
// characters, up to a zero byte).
std::vector<std::string> lineWords(std::string_view line);

// Field kinds: 'i' a whole number with C's base prefixes, 'x' a hexadecimal number, 'f' a number,
// 's' a word. Whether the reader's conversion of that kind takes the whole word.
bool fieldFits(char kind, std::string_view word);

// The first field after the keyword that is not what it should be, as a message; empty when every
// field fits. kinds gives one letter per field, those after a '|' optional; usage names them
// ("R G B"); whenMissing says what the reader does with a line that lacks a field it needs.
std::string fieldProblem(const std::vector<std::string>& words, std::string_view kinds,
                         std::string_view usage, std::string_view whenMissing);

} // namespace ostrel::tool
