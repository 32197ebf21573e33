// Runs a batch of independent jobs on a few threads at once, the costliest first: with the big
// jobs started early, the last ones to finish are small and the threads end close together.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace ostrel {

// One thread per core the machine reports, at least one.
unsigned coreCount();

// Jobs that run on background threads while their results are already being asked for: a job
// asked for before a thread has taken it runs at once on the thread that asks, and one that a
// thread has taken is waited for. Every job runs exactly once.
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
    // Runs what no thread has taken yet on the calling thread, then waits for the threads to end.
    void finish();
    // True once every job has run.
    bool allDone() const { return done_.load() == order_.size(); }

  private:
    enum State : int { kPending, kRunning, kDone };
    bool tryRun(std::size_t index);
    void work();

    std::function<void(std::size_t)> job_;
    std::vector<std::size_t> order_;
    std::unique_ptr<std::atomic<int>[]> states_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
};

// Calls job(i) once for every index of costs, on up to workers threads (the caller's among them),
// in order of falling cost. Returns when every job has run. When no thread can be started the
// caller runs them all.
void runCostliestFirst(std::span<const std::uint64_t> costs, unsigned workers,
                       const std::function<void(std::size_t)>& job);

} // namespace ostrel
