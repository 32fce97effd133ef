#pragma once

#include <functional>
#include <string>
#include <vector>

namespace demo {

// A piece of work that returns an error text, or an empty string on success.
using Task = std::function<std::string()>;

// Runs the tasks on up to threadCount threads, in order of the list, and returns the errors of
// those that failed. A task that throws counts as failed.
std::vector<std::string> RunTasks(const std::vector<Task>& tasks, unsigned threadCount);

}  // namespace demo
