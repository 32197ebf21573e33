#include "datafile/work_pool.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace ostrel {

unsigned coreCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void runCostliestFirst(std::span<const std::uint64_t> costs, unsigned workers,
                       const std::function<void(std::size_t)>& job) {
    if (costs.empty())
        return;
    std::vector<std::size_t> order(costs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });

    // Each thread takes the next job in order whenever it is free.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < order.size(); i = next.fetch_add(1))
            job(order[i]);
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, workers), order.size()) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer helpers: the jobs are shared among those that did start
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace ostrel
