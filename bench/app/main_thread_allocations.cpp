// The allocations script command of spherecast_allocations (the application's own main.cpp
// linked with this file): `allocations FRAMES LABEL` counts the heap allocations the main thread
// makes over the next FRAMES frames and logs
//
//   allocations LABEL: N frames, M main-thread allocations
//
// Other threads (decoder, network, the GL driver's rasteriser threads) are not counted. With
// SPHERECAST_ALLOCATION_STACKS=FILE the call stacks of the counted allocations (the first 2,000)
// are appended to FILE, one per line as backtrace_symbols_fd writes them, for addr2line.
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "main/script_commands.h"

namespace {

std::atomic<uint64_t> g_mainAllocations{0};
std::thread::id g_mainThread;
bool g_tracing = false;
int g_stackFile = -1;
int g_stacksLeft = 0;
thread_local bool t_inTrace = false;

void Count() {
    if (std::this_thread::get_id() != g_mainThread) return;
    g_mainAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_tracing || g_stackFile < 0 || g_stacksLeft <= 0 || t_inTrace) return;
    t_inTrace = true;
    --g_stacksLeft;
    void* frames[16];
    const int n = backtrace(frames, 16);
    backtrace_symbols_fd(frames + 2, n > 2 ? n - 2 : 0, g_stackFile);
    static const char end[] = "--\n";
    [[maybe_unused]] ssize_t w = write(g_stackFile, end, sizeof end - 1);
    t_inTrace = false;
}

void* Allocate(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count();
    auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

class AllocationsCommand : public ScriptCommand {
  public:
    AllocationsCommand(int frames, std::string label) : _frames(frames), _label(std::move(label)) {}
    void Begin(ScriptContext&) override {
        _start = g_mainAllocations.load();
        g_tracing = true;
    }
    bool Step(ScriptContext&, std::string&) override {
        // Called before each frame: the first call comes before the first frame counted.
        if (_stepped++ < _frames) return false;
        g_tracing = false;
        const uint64_t made = g_mainAllocations.load() - _start;
        engine::Log::Info(engine::Fmt("allocations {0}: {1} frames, {2} main-thread allocations",
                                      _label, _frames, made));
        return true;
    }

  private:
    int _frames;
    std::string _label;
    uint64_t _start = 0;
    int _stepped = 0;
};

const bool registered = [] {
    g_mainThread = std::this_thread::get_id();
    if (const char* path = std::getenv("SPHERECAST_ALLOCATION_STACKS")) {
        g_stackFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        g_stacksLeft = 2000;
        void* warm[1];
        backtrace(warm, 1);  // loads libgcc's unwinder now, not inside a counted allocation
    }
    ScriptCommands::Register("allocations",
                             [](const std::vector<std::string>& args,
                                std::string& error) -> std::unique_ptr<ScriptCommand> {
                                 const int frames =
                                     args.size() == 2 ? std::atoi(args[0].c_str()) : 0;
                                 if (frames < 1) {
                                     error = "usage: allocations FRAMES LABEL";
                                     return nullptr;
                                 }
                                 return std::make_unique<AllocationsCommand>(frames, args[1]);
                             });
    return true;
}();

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
