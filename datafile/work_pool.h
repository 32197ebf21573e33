// Runs a batch of independent jobs on a few threads at once, the costliest first: with the big
// jobs started early, the last ones to finish are small and the threads end close together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace ostrel {

// One thread per core the machine reports, at least one.
unsigned coreCount();

// Jobs that run on background threads while their results are already being asked for: a job
// asked for before a thread has taken it runs at once on the thread that asks, and one that a
// thread has taken is waited for. Every job runs exactly once. The threads are detached and own
// what they share with this object, so none is left unjoined when the process ends early, and
// none touches a job once finish has returned.
class BackgroundJobs {
  public:
    // Starts up to workers threads (none for 0) that take the jobs in order of falling cost.
    BackgroundJobs(std::span<const std::uint64_t> costs, unsigned workers,
                   std::function<void(std::size_t)> job);
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;
    ~BackgroundJobs() { finish(); }

    // Returns once job(index) has run.
    void await(std::size_t index);
    // Runs what no thread has taken yet on the calling thread, then waits until every job has run
    // and every thread has left them.
    void finish();
    // True once every job has run.
    bool allDone() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Calls job(i) once for every index of costs, on up to workers threads (the caller's among them),
// in order of falling cost. Returns when every job has run. When no thread can be started the
// caller runs them all.
void runCostliestFirst(std::span<const std::uint64_t> costs, unsigned workers,
                       const std::function<void(std::size_t)>& job);

} // namespace ostrel
