// stats [LABEL]: logs one line with what a long run watches for leaks and stutter: scene-graph
// objects and components, the OpenGL objects the renderer holds, resident memory, and the
// window's frame times since the previous stats (which starts them over):
//
//   stats LABEL: objects N components N textures N buffers N programs N framebuffers N
//     rss_kib N heap_kib N frames N median_ms X p99_ms X worst_ms X over_33ms N
//
// (one line). heap_kib is what the C library's allocator has handed out and not had back, so a
// resident size that grows while it stays level is the allocator's free space, not a leak. The GL
// figures leave out the copies of textures and meshes that are gone, which the renderer drops only
// every so many frames. A headless run draws nothing and has no real frame times; its line ends
// after heap_kib with "(headless: no GL objects, no frame times)".
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "main/script_command_table.h"
#include "main/window_frontend.h"

namespace {

// VmRSS of /proc/self/status in KiB, or -1 when it cannot be read.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Bytes in use from the C library's allocator in KiB, or -1 where that is not known.
long HeapInUseKiB() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
    return -1;
#endif
}

// Components of every live object, found from the roots down.
size_t ComponentCount(engine::World& world) {
    size_t n = 0;
    std::vector<engine::Transform*> todo;
    for (engine::GameObject* root : world.RootObjects()) todo.push_back(&root->transform());
    while (!todo.empty()) {
        engine::Transform* t = todo.back();
        todo.pop_back();
        for (const auto& c : t->gameObject().components()) n += c->dead() ? 0 : 1;
        for (engine::Transform* child : t->children())
            if (!child->gameObject().dead()) todo.push_back(child);
    }
    return n;
}

std::string StatsLine(ScriptContext& context, const std::string& label) {
    engine::World& world = context.world();
    char buf[512];
    std::snprintf(buf, sizeof buf, "stats %s: objects %zu components %zu", label.c_str(),
                  world.objectCount(), ComponentCount(world));
    std::string line = buf;
    auto* window = dynamic_cast<WindowFrontend*>(context.frontend());
    if (window) {
        const engine::gl::ResourceCounts gl = window->glResourceCounts();
        std::snprintf(buf, sizeof buf,
                      " textures %lld buffers %lld programs %lld framebuffers %lld",
                      static_cast<long long>(gl.textures), static_cast<long long>(gl.buffers),
                      static_cast<long long>(gl.programs), static_cast<long long>(gl.framebuffers));
        line += buf;
    }
    std::snprintf(buf, sizeof buf, " rss_kib %ld heap_kib %ld", ResidentKiB(), HeapInUseKiB());
    line += buf;
    if (window) {
        const FrameTimeSummary f = window->frameTimes().Take();
        std::snprintf(buf, sizeof buf,
                      " frames %lld median_ms %.1f p99_ms %.1f worst_ms %.1f over_33ms %lld",
                      static_cast<long long>(f.frames), f.medianMs, f.p99Ms, f.worstMs,
                      static_cast<long long>(f.over33Ms));
        line += buf;
    } else {
        line += " (headless: no GL objects, no frame times)";
    }
    return line;
}

}  // namespace

std::unique_ptr<ScriptCommand> ParseStats(const ScriptArgs& args, std::string& error) {
    if (args.size() > 1) {
        error = "usage: stats [LABEL]";
        return nullptr;
    }
    std::string label = args.empty() ? std::string("-") : args[0];
    return MakeInstantCommand(
        [label](ScriptContext& c) { engine::Log::Info(StatsLine(c, label)); });
}
