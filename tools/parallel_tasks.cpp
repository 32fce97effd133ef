/*
 * The calling thread and its helpers draw tasks from one shared atomic index, so a slow task holds
 * up only its own thread; errors gather under a mutex in order of completion.
 */
#include "tools/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace demo {

std::vector<std::string> RunTasks(const std::vector<Task>& tasks, unsigned threadCount) {
    std::atomic<std::size_t> next{0};
    std::mutex errorsMutex;
    std::vector<std::string> errors;
    auto work = [&] {
        for (std::size_t index = next++; index < tasks.size(); index = next++) {
            std::string error;
            try {
                error = tasks[index]();
            } catch (const std::exception& failure) {
                error = failure.what();
            } catch (...) {
                error = "unknown failure";
            }
            if (error.empty()) continue;
            std::lock_guard lock(errorsMutex);
            errors.push_back(std::move(error));
        }
    };
    // A threadCount of 0 becomes 1, and 8 threads for 3 tasks become 3. The caller counts as one,
    // so the loop below starts at 1.
    std::size_t count =
        std::clamp<std::size_t>(threadCount, 1, std::max<std::size_t>(tasks.size(), 1));
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < count; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    return errors;
}

}  // namespace demo
