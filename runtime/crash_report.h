// The text a viewer gets when the show dies of an access violation: where it happened and the
// processor's first registers, then where to send it. Formatted inside a signal handler, so it uses
// no allocation, no locale and no stdio.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel {

inline constexpr std::size_t kCrashReportSize = 4096;

struct FaultRegister {
    const char* name;
    std::uint64_t value;
};

// Writes the report for a fault at address with the given registers into buffer (always
// terminated, cut short rather than overrun). Returns the length written.
std::size_t formatCrashReport(char* buffer, std::size_t size, std::uint64_t address,
                              const FaultRegister* registers, std::size_t count);

} // namespace ostrel
