// Runs a batch of independent jobs on a few threads at once, the costliest first: with the big
// jobs started early, the last ones to finish are small and the threads end close together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace ostrel {

// One thread per core the machine reports, at least one.
unsigned coreCount();

// Calls job(i) once for every index of costs, on up to workers threads (the caller's among them),
// in order of falling cost. Returns when every job has run. When no thread can be started the
// caller runs them all.
void runCostliestFirst(std::span<const std::uint64_t> costs, unsigned workers,
                       const std::function<void(std::size_t)>& job);

} // namespace ostrel
