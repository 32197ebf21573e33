// Any bytes as a demo script: the line splitter and the argument reader must neither crash nor read
// outside the text, every line handed on is at most 255 characters, and every command reads its
// arguments the way the real commands do.
#include "script/line_scanner.h"
#include "script/script_runner.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

// Reads as many names and numbers as a command of the given argument pattern would.
bool readArguments(ostrel::ScriptContext&, std::string_view line) {
    if (line.size() > ostrel::kMaxScriptLine)
        __builtin_trap();
    ostrel::LineScanner scanner(line);
    if (auto keyword = scanner.word(); keyword && keyword->size() > ostrel::LineScanner::kMaxWord)
        __builtin_trap();
    for (int i = 0; i < 6; ++i) {
        if (i % 3 == 1) {
            if (auto name = scanner.word(); name && name->size() > ostrel::LineScanner::kMaxWord)
                __builtin_trap();
        } else {
            scanner.number();
        }
    }
    return true;
}

const ostrel::ScriptCommand kCommands[] = {
    {"PLAY", readArguments}, {"LOAD", readArguments}, {"LOADMUSIC", readArguments}, {";", readArguments}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::ScriptContext context;
    ostrel::forEachScriptLine(std::span(data, size), [&](std::string_view line) {
        if (line.empty() || line.size() > ostrel::kMaxScriptLine)
            __builtin_trap();
        ostrel::runScriptLine(context, line, kCommands);
        return readArguments(context, line);
    });
    return 0;
}
