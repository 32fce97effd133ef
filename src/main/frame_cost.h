#pragma once
// What the window's frames cost, measured over a number of frames (the frame-cost script
// command): the process's CPU time (every thread: the software rasteriser's and the decoder's
// too) and the wall time from a frame's start to the end of its buffer swap, without the wait for
// the next frame, and the GL calls and draws the renderer issued. An "empty" measurement draws a
// world with nothing in it through the same output (mono, or the eye textures and the lens pass)
// instead of stepping and drawing the application: the loop's own cost, to compare against.
#include <cstdint>
#include <string>

struct FrameCost {
    int frames = 0;
    bool empty = false;
    double cpuMs = 0;    // per frame
    double wallMs = 0;   // per frame
    double glCalls = 0;  // per frame
    double draws = 0;    // per frame
    // "frame cost[ (empty)]: N frames, per frame X ms CPU, Y ms wall, Z GL calls, W draws"
    std::string Describe() const;
};

class FrameCostMeter {
  public:
    void Start(int frames, bool empty);
    bool active() const { return _left > 0; }
    bool empty() const { return _empty; }
    // Around one frame's work (input, step, render, swap).
    void BeginFrame();
    void EndFrame(uint64_t glCalls, int draws);
    // Counts the finished measurements; the last one's figures.
    int64_t finished() const { return _finished; }
    const FrameCost& last() const { return _last; }

  private:
    int _frames = 0, _left = 0;
    bool _empty = false;
    double _cpuStart = 0, _wallStart = 0;
    double _cpu = 0, _wall = 0, _calls = 0, _draws = 0;
    int64_t _finished = 0;
    FrameCost _last;
};
