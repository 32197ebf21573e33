// Rewrites a script's line ends to CR LF, counting the lines that changed.
#include "tools/script_line_ends.h"

#include "script/script_runner.h"

#include <algorithm>
#include <cctype>

namespace ostrel::tool {

bool isScriptName(std::string_view fileName) {
    return isShowScript(fileName);
}

std::string scriptWithCrLf(std::string_view text, std::string& report) {
    std::string out;
    // Room for one added CR per 16 bytes, a guess for LF-only text; more just makes the string
    // grow.
    out.reserve(text.size() + text.size() / 16);
    std::size_t changed = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            // A last line with no end is copied as it is and is not counted.
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, end - pos));
        out += "\r\n";
        // Only a CR directly followed by LF is kept as it is; a lone LF or lone CR counts as
        // changed. For example, "a\nb\r\n" becomes "a\r\nb\r\n" with changed at 1.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            pos = end + 2;
        } else {
            ++changed;
            pos = end + 1;
        }
    }
    report = changed == 0
                 ? "unchanged"
                 : "line ends to CR LF (" + std::to_string(changed) + (changed == 1 ? " line)" : " lines)");
    return out;
}

} // namespace ostrel::tool
