// The one word the main thread and the demo thread share. The main thread adds bits; the demo
// thread stores kDemoEnded | kCloseRequested when it ends, which also clears kEscape.
#pragma once

#include <atomic>
#include <cstdint>

namespace ostrel {

using ControlFlags = std::atomic<std::uint32_t>;

constexpr std::uint32_t kEscapePressed = 1;
constexpr std::uint32_t kDemoEnded = 2;
constexpr std::uint32_t kCloseRequested = 4;
// The preview asked for another show time: the script run in progress ends at its next line (every
// PLAY returns, a WAIT ends) and the script runs again from its first line to that time.
constexpr std::uint32_t kJumpRequested = 8;
constexpr std::uint32_t kDemoThreadDone = kDemoEnded | kCloseRequested;

} // namespace ostrel
