// Levels checked on several threads, answered in order.
#include "solver/Batch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tamblox {

// hardware_concurrency may return 0 when the number is not known.
unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

// With more than one job, check runs on several threads at once and must allow that; answer runs
// only on the calling thread, in index order.
void CheckInOrder(std::size_t count, unsigned jobs, const std::function<SolveResult(std::size_t)>& check,
                  const std::function<void(std::size_t, const SolveResult&)>& answer)
{
    // No more threads than levels; a count of 0 gives 0 jobs and falls into the plain loop, which
    // then does nothing.
    jobs = unsigned(std::min<std::size_t>(std::max(1u, jobs), count));
    if (jobs <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            answer(i, check(i));
        return;
    }
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::optional<SolveResult>> results(count);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            // fetch_add gives each index to one worker only. The check itself runs without the
            // lock, so the workers do not hold each other up.
            for (std::size_t i; (i = next.fetch_add(1)) < count;) {
                SolveResult result = check(i);
                const std::lock_guard<std::mutex> lock(mutex);
                results[i] = std::move(result);
                done.notify_all();
            }
        });
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        // If level 2 is done before level 0, its result waits in its slot until its turn.
        done.wait(lock, [&] { return results[i].has_value(); });
        const SolveResult result = std::move(*results[i]);
        results[i].reset();
        // Unlocked first, so workers can store results while answer runs.
        lock.unlock();
        answer(i, result);
    }
    // The workers use this function's locals, so they must end before it returns.
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace tamblox
