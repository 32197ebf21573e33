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
constexpr std::uint32_t kDemoThreadDone = kDemoEnded | kCloseRequested;

} // namespace ostrel
