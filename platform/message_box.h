// Blocking message boxes for the failures that stop the show. The caption and text are always
// echoed to standard error as well, so a run without a visible screen still says why it ended.
#pragma once

#include <functional>
#include <string_view>

namespace ostrel {

enum class MessageIcon { Error, Information };

void showMessageBox(std::string_view caption, std::string_view text, MessageIcon icon);

// Replaces the box (not the echo) with a callback; tests use it so nothing waits for a click.
// An empty function restores the real box.
using MessageBoxHook = std::function<void(std::string_view caption, std::string_view text, MessageIcon icon)>;
void setMessageBoxHook(MessageBoxHook hook);

} // namespace ostrel
