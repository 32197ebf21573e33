// Blocking message boxes for the failures that stop the show. The caption and text are always
// echoed to standard error as well, so a run without a visible screen still says why it ended.
#pragma once

#include <functional>
#include <string_view>

struct SDL_Window;

namespace ostrel {

enum class MessageIcon { Error, Information };
// Window: the box belongs to the player's window (stays above it, is not a window of its own).
enum class MessageOwner { None, Window };

// Any thread. Boxes are shown on the main thread, which the window lends for it; the caller waits
// until the box is answered. When no box can be shown at all, it returns as if it had been.
void showMessageBox(std::string_view caption, std::string_view text, MessageIcon icon,
                    MessageOwner owner = MessageOwner::None);

// Set by the window while it exists: the window boxes may belong to, and how to run a box on the
// main thread (the thread that calls this). Null and an empty function take them back.
using MainThreadRunner = std::function<void(const std::function<void()>& work)>;
void setMessageBoxWindow(SDL_Window* window, MainThreadRunner runOnMainThread);

// Replaces the box (not the echo) with a callback; tests use it so nothing waits for a click.
// An empty function restores the real box.
using MessageBoxHook = std::function<void(std::string_view caption, std::string_view text, MessageIcon icon)>;
void setMessageBoxHook(MessageBoxHook hook);

} // namespace ostrel
