#include "datafile/work_pool.h"

#include <algorithm>
#include <numeric>
#include <system_error>

namespace ostrel {

unsigned coreCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

BackgroundJobs::BackgroundJobs(std::span<const std::uint64_t> costs, unsigned workers,
                               std::function<void(std::size_t)> job)
    : job_(std::move(job)), order_(costs.size()), states_(new std::atomic<int>[costs.size()]) {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
    for (std::size_t i = 0; i < costs.size(); ++i)
        states_[i].store(kPending);
    const std::size_t threads = std::min<std::size_t>(workers, order_.size());
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // fewer threads: the jobs are shared among those that did start, and the callers
        }
    }
}

bool BackgroundJobs::tryRun(std::size_t index) {
    int expected = kPending;
    if (!states_[index].compare_exchange_strong(expected, kRunning))
        return false;
    job_(index);
    {
        // Under the lock, so a waiter between its check and its wait cannot miss the wake-up; the
        // count first, so whoever sees the job done also sees it counted.
        std::lock_guard lock(mutex_);
        done_.fetch_add(1);
        states_[index].store(kDone);
    }
    finished_.notify_all();
    return true;
}

void BackgroundJobs::work() {
    for (std::size_t i = next_.fetch_add(1); i < order_.size(); i = next_.fetch_add(1))
        tryRun(order_[i]);
}

void BackgroundJobs::await(std::size_t index) {
    if (states_[index].load() == kDone || tryRun(index))
        return;
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return states_[index].load() == kDone; });
}

void BackgroundJobs::finish() {
    work();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    // A job that another caller took in await may still be running.
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] {
        return std::all_of(order_.begin(), order_.end(),
                           [&](std::size_t index) { return states_[index].load() == kDone; });
    });
}

void runCostliestFirst(std::span<const std::uint64_t> costs, unsigned workers,
                       const std::function<void(std::size_t)>& job) {
    // The caller is one of the workers.
    BackgroundJobs jobs(costs, std::max(1u, workers) - 1, job);
    jobs.finish();
}

} // namespace ostrel
