// The show's script as the player reads it needs CR LF line ends; fix rewrites a script that has
// other line ends so an editor's LF-only copy plays again.
#pragma once

#include <string>
#include <string_view>

namespace ostrel::tool {

// True for the name the player reads its script from, in any letter case.
bool isScriptName(std::string_view fileName);

// The text with every line ending in CR LF (lines end at CR LF, LF or a lone CR; a last line
// without an end keeps none); the report says what changed, or "unchanged".
std::string scriptWithCrLf(std::string_view text, std::string& report);

} // namespace ostrel::tool
