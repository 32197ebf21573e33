#include "datafile/work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace ostrel {

unsigned coreCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {
enum State : int { kPending, kRunning, kDone };
} // namespace

struct BackgroundJobs::Shared {
    std::function<void(std::size_t)> job;
    std::vector<std::size_t> order;
    std::unique_ptr<std::atomic<int>[]> states;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t threadsInside = 0; // guarded by mutex

    bool tryRun(std::size_t index) {
        int expected = kPending;
        if (!states[index].compare_exchange_strong(expected, kRunning))
            return false;
        job(index);
        {
            // Under the lock, so a waiter between its check and its wait cannot miss the wake-up;
            // the count first, so whoever sees the job done also sees it counted.
            std::lock_guard lock(mutex);
            done.fetch_add(1);
            states[index].store(kDone);
        }
        changed.notify_all();
        return true;
    }

    void work() {
        for (std::size_t i = next.fetch_add(1); i < order.size(); i = next.fetch_add(1))
            tryRun(order[i]);
    }
};

BackgroundJobs::BackgroundJobs(std::span<const std::uint64_t> costs, unsigned workers,
                               std::function<void(std::size_t)> job)
    : shared_(std::make_shared<Shared>()) {
    Shared& shared = *shared_;
    shared.job = std::move(job);
    shared.order.resize(costs.size());
    shared.states.reset(new std::atomic<int>[costs.size()]);
    std::iota(shared.order.begin(), shared.order.end(), std::size_t{0});
    std::stable_sort(shared.order.begin(), shared.order.end(),
                     [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
    for (std::size_t i = 0; i < costs.size(); ++i)
        shared.states[i].store(kPending);
    const std::size_t threads = std::min<std::size_t>(workers, costs.size());
    for (std::size_t i = 0; i < threads; ++i) {
        {
            std::lock_guard lock(shared.mutex);
            ++shared.threadsInside;
        }
        try {
            std::thread([owner = shared_] {
                owner->work();
                std::lock_guard lock(owner->mutex);
                --owner->threadsInside;
                owner->changed.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            std::lock_guard lock(shared.mutex);
            --shared.threadsInside;
            break; // fewer threads: the jobs are shared among those that did start, and the callers
        }
    }
}

void BackgroundJobs::await(std::size_t index) {
    Shared& shared = *shared_;
    if (shared.states[index].load() == kDone || shared.tryRun(index))
        return;
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] { return shared.states[index].load() == kDone; });
}

void BackgroundJobs::finish() {
    Shared& shared = *shared_;
    shared.work();
    // A job that another caller took in await may still be running, and a thread may still be on
    // its way out of the loop.
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] { return shared.threadsInside == 0 && allDone(); });
}

bool BackgroundJobs::allDone() const {
    return shared_->done.load() == shared_->order.size();
}

void runCostliestFirst(std::span<const std::uint64_t> costs, unsigned workers,
                       const std::function<void(std::size_t)>& job) {
    // The caller is one of the workers.
    BackgroundJobs jobs(costs, std::max(1u, workers) - 1, job);
    jobs.finish();
}

} // namespace ostrel
