#pragma once
// A progress bar on standard error for long runs; silent when standard error is not a terminal.
#include <atomic>
#include <mutex>
#include <string>

namespace publish {

class Progress {
  public:
    // enabled false: never draws (tests, pipes, logs).
    Progress(std::string label, int total, bool enabled);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One piece of work finished; safe from any thread.
    void Step();
    // Clears the bar's line.
    void Finish();

    // True when standard error is a terminal.
    static bool Terminal();

  private:
    void Draw(int done);

    std::string _label;
    int _total;
    bool _enabled;
    std::atomic<int> _done{0};
    std::mutex _mutex;
    bool _finished = false;
};

}  // namespace publish
