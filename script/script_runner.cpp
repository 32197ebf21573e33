/*
 * Splits the script text into CR LF lines, numbers them as an editor would, and hands each line to
 * the command table. RunScript ties these together over a private copy of the VFS file: it tells
 * the host which line is about to run, stops at a jump request, and logs the line where a command
 * stops the script. A false from the innermost visitor ends every loop above it.
 */
#include "script/script_runner.h"

#include "datafile/vfs.h"
#include "script/line_scanner.h"
#include "script/script_stop.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel {

bool forEachScriptLine(std::span<const std::uint8_t> text,
                       const std::function<bool(std::string_view)>& visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        // A lone CR or a lone LF stays inside the line, so an LF-only script is one long line.
        while (end < text.size() && !(text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'))
            ++end;
        const std::size_t length = end - pos;
        if (length > 0) {
            const auto* first = reinterpret_cast<const char*>(text.data() + pos);
            // Only the view is cut; pos still moves past the whole line below.
            if (!visit(std::string_view(first, std::min(length, kMaxScriptLine))))
                return false;
        }
        // Steps over the CR LF; after a last line without one this passes the end, which ends the
        // loop.
        pos += length + 2;
    }
    return true;
}

bool forEachNumberedScriptLine(std::span<const std::uint8_t> text,
                               const std::function<bool(int number, std::string_view line)>& visit) {
    const auto* counted = reinterpret_cast<const char*>(text.data());
    int number = 1;
    return forEachScriptLine(text, [&](std::string_view line) {
        // Counts every LF since the previous line's start, so blank lines still advance the
        // number: for "A\r\n\r\nB", A gets 0 LFs and number 1, and B gets 2 more and number 3.
        number += static_cast<int>(std::count(counted, line.data(), '\n'));
        counted = line.data();
        return visit(number, line);
    });
}

bool runScriptLine(ScriptContext& context, std::string_view line, std::span<const ScriptCommand> commands) {
    LineScanner scanner(line);
    const auto keyword = scanner.word();
    if (!keyword)
        return true;
    // The whole first word must equal a keyword, so PLAYMUSIC never matches PLAY.
    const auto match = std::find_if(commands.begin(), commands.end(),
                                    [&](const ScriptCommand& c) { return *keyword == c.keyword; });
    if (match == commands.end())
        return true;
    return match->run(context, line);
}

bool RunScript(ScriptContext& context, std::string_view fileName, std::span<const ScriptCommand> commands) {
    if (context.vfs == nullptr)
        return false;
    const VfsFile* file = context.vfs->Find(fileName);
    if (file == nullptr)
        return false;
    // A private copy: commands may release the datafile image while the script runs.
    const std::vector<std::uint8_t> text(file->data.begin(), file->data.begin() + file->size);
    const std::string name = file->name;
    return forEachNumberedScriptLine(text, [&](int number, std::string_view line) {
        if (context.host != nullptr)
            context.host->runningLine(number, line);
        // The preview's jump runs the script again from its top: nothing after this line is wanted.
        if (context.flags != nullptr && (context.flags->load() & kJumpRequested) != 0)
            return false;
        if (runScriptLine(context, line, commands))
            return true;
        reportScriptStop(context, name, text, line);
        return false;
    });
}

} // namespace ostrel
