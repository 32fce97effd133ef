/*
 * Draws a bar on one line of standard error, redrawn in place by Step() and wiped by Finish(),
 * after which it stays silent; a mutex keeps drawings from different threads apart.
 */
#include "tools/publish/progress.h"

#include <unistd.h>

#include <cstdio>

namespace publish {

Progress::Progress(std::string label, int total, bool enabled)
    : _label(std::move(label)), _total(total), _enabled(enabled && total > 0) {
    if (_enabled) Draw(0);
}

Progress::~Progress() {
    Finish();
}

bool Progress::Terminal() {
    return isatty(STDERR_FILENO) == 1;
}

void Progress::Step() {
    const int done = ++_done;
    if (_enabled) Draw(done);
}

void Progress::Draw(int done) {
    std::lock_guard lock(_mutex);
    if (_finished) return;
    constexpr int kWidth = 30;
    // Rounded down: 7 of 20 fills 7 * 30 / 20 = 10 of the 30 places.
    const int filled = _total > 0 ? done * kWidth / _total : kWidth;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r%s [%s] %d/%d", _label.c_str(), bar.c_str(), done, _total);
    std::fflush(stderr);
}

void Progress::Finish() {
    std::lock_guard lock(_mutex);
    if (_finished) return;
    _finished = true;
    if (_enabled) {
        // Back to the line's start, then erase to its end.
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
}

}  // namespace publish
