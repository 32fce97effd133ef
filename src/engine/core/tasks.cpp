/*
 * Runs queued work on two shared worker threads and counts the background work still outstanding.
 * EnqueueWork starts the threads on first use and hands them a closure; a worker takes closures in
 * queue order and runs each without holding the lock. Two counts are kept: the pool's own, which
 * WaitIdle blocks on, and a global one that also includes held tokens and that Pending reads
 * without blocking.
 */
#include "engine/core/tasks.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::atomic<int> g_pendingWork{0};  // queued or running tasks, plus held tokens

class WorkerPool {
  public:
    explicit WorkerPool(unsigned count) {
        for (unsigned i = 0; i < count; ++i) _threads.emplace_back([this] { Loop(); });
    }
    // Workers leave only once the queue is empty, so joining them also waits for work that was
    // still queued.
    ~WorkerPool() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        for (auto& t : _threads) t.join();
    }
    void Enqueue(std::function<void()> work) {
        // Counted before it is queued, so a fast worker cannot lower the count first and make it
        // negative.
        g_pendingWork.fetch_add(1, std::memory_order_acq_rel);
        {
            std::lock_guard lock(_mutex);
            _queue.push_back(std::move(work));
            ++_pending;
        }
        _wake.notify_one();
    }
    void WaitIdle() {
        std::unique_lock lock(_mutex);
        // _pending covers running work too; an empty queue alone does not mean idle.
        _idle.wait(lock, [this] { return _pending == 0; });
    }

  private:
    void Loop() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
                if (_queue.empty()) return;
                work = std::move(_queue.front());
                _queue.pop_front();
            }
            work();
            // Lowered before _pending, so once WaitIdle returns, Pending no longer counts the
            // finished work.
            g_pendingWork.fetch_sub(1, std::memory_order_acq_rel);
            {
                std::lock_guard lock(_mutex);
                if (--_pending == 0) _idle.notify_all();
            }
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::function<void()>> _queue;
    std::vector<std::thread> _threads;
    size_t _pending = 0;
    bool _stopping = false;
};

std::atomic<bool> g_poolMade{false};

WorkerPool& Pool() {
    static WorkerPool pool(2);
    g_poolMade.store(true, std::memory_order_release);
    return pool;
}

}  // namespace

void detail::EnqueueWork(std::function<void()> work) {
    Pool().Enqueue(std::move(work));
}

void Tasks::WaitIdle() {
    // Nothing was ever queued: there is nothing to wait for, and no reason to start the workers
    // (a run that quits after its first frame would otherwise make two threads only to end).
    if (!g_poolMade.load(std::memory_order_acquire)) return;
    Pool().WaitIdle();
}

int BackgroundWork::Pending() {
    return g_pendingWork.load(std::memory_order_acquire);
}

BackgroundWork::Token::Token() : _held(true) {
    g_pendingWork.fetch_add(1, std::memory_order_acq_rel);
}

BackgroundWork::Token::~Token() {
    Release();
}

BackgroundWork::Token::Token(Token&& other) noexcept : _held(std::exchange(other._held, false)) {}

BackgroundWork::Token& BackgroundWork::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        Release();
        _held = std::exchange(other._held, false);
    }
    return *this;
}

void BackgroundWork::Token::Release() {
    // The exchange lets a token give its count back once, however often it is released; a
    // moved-from token gives back nothing.
    if (std::exchange(_held, false)) g_pendingWork.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace engine
