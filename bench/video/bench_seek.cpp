// Seeking: 20 seeks into a 3840 x 1920 H.264 movie with a key picture every second and one with
// a key picture every four seconds, through the movie player's decoder (Seek, then pictures taken
// off its queue until the one at the target: the time to the first picture, the key picture
// shown at once, and to the target) against FFmpeg's own decoder driven directly (av_seek_frame
// to the key picture before the target, then decoding forward to it) on the same file with the
// same threads. Each row reports the median and the worst of the 20 seeks for both and their
// ratio (ours / FFmpeg's; the goal is at most 1.2). The movies are made once with the ffmpeg
// command (ultrafast) and kept in the temporary folder.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/video_decoder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSeeks = 20;
constexpr int kThreads = 8;
constexpr int kSeconds = 12;

std::string Movie(int keySeconds) {
    fs::path dir = fs::temp_directory_path() / "sc-bench-video";
    fs::create_directories(dir);
    fs::path file = dir / ("seek-uhd-key" + std::to_string(keySeconds) + "s-v1.mp4");
    if (fs::is_regular_file(file)) return file.string();
    const std::string part = file.string() + ".part.mp4";
    std::fprintf(stderr, "making %s (once)...\n", file.c_str());
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=3840x1920:rate=30 -t " +
        std::to_string(kSeconds) +
        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -x264-params keyint=" +
        std::to_string(keySeconds * 30) + ":min-keyint=" + std::to_string(keySeconds * 30) +
        ":scenecut=0 " + part;
    if (std::system(command.c_str()) != 0) return {};
    fs::rename(part, file);
    return file.string();
}

// Targets spread over the movie, none on a key picture, the same for every run.
std::vector<int64_t> Targets() {
    std::vector<int64_t> out;
    for (int i = 0; i < kSeeks; ++i)
        out.push_back(700 + (static_cast<int64_t>(i) * 5333) % ((kSeconds - 2) * 1000));
    return out;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median = 0, worst = 0;
};

Figures Summary(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

// Ours: milliseconds to the target picture, and to the first picture, per seek.
bool Ours(const std::string& movie, std::vector<double>& toTarget, std::vector<double>& toFirst) {
    engine::video::VideoDecoder decoder(engine::video::DecoderOptions{kThreads, 4});
    decoder.Open(movie);
    while (!decoder.Front()) {
        if (!decoder.WaitForPicture(std::chrono::seconds(30))) return false;
    }
    for (int64_t target : Targets()) {
        // Seek from rest, as FFmpeg's side does: a full queue and no picture being decoded.
        while (decoder.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto start = Clock::now();
        decoder.Seek(target);
        bool first = true;
        while (true) {
            auto front = decoder.Front();
            if (!front) {
                if (!decoder.WaitForPicture(std::chrono::seconds(30))) return false;
                continue;
            }
            decoder.PopFront();
            if (first) {
                toFirst.push_back(Ms(Clock::now() - start));
                first = false;
            }
            if (front->ptsMs + 1 >= target) break;
        }
        toTarget.push_back(Ms(Clock::now() - start));
        while (decoder.PollEvent()) {
        }
    }
    return true;
}

// FFmpeg's own decoder: the key picture before the target, then decoding forward to it.
bool Theirs(const std::string& movie, std::vector<double>& toTarget) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, movie.c_str(), nullptr, nullptr) < 0) return false;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0) return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    context->thread_count = kThreads;
    context->thread_type = FF_THREAD_FRAME;
    if (avcodec_open2(context, codec, nullptr) < 0) return false;
    const AVRational base = format->streams[stream]->time_base;
    const int64_t startPts = format->streams[stream]->start_time == AV_NOPTS_VALUE
                                 ? 0
                                 : format->streams[stream]->start_time;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = true;
    for (int64_t target : Targets()) {
        const auto start = Clock::now();
        const int64_t pts = av_rescale_q(target, AVRational{1, 1000}, base) + startPts;
        av_seek_frame(format, stream, pts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(context);
        bool reached = false, draining = false;
        while (!reached) {
            int r = avcodec_receive_frame(context, frame);
            if (r == 0) {
                const int64_t ms = av_rescale_q(frame->best_effort_timestamp - startPts, base,
                                                AVRational{1, 1000});
                av_frame_unref(frame);
                reached = ms + 1 >= target;
                continue;
            }
            if (r == AVERROR_EOF) break;
            if (draining) break;
            if (av_read_frame(format, packet) < 0) {
                avcodec_send_packet(context, nullptr);
                draining = true;
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(context, packet);
            av_packet_unref(packet);
        }
        ok = ok && reached;
        toTarget.push_back(Ms(Clock::now() - start));
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return ok;
}

void Seek(benchmark::State& state) {
    const int keySeconds = static_cast<int>(state.range(0));
    const std::string movie = Movie(keySeconds);
    if (movie.empty()) {
        state.SkipWithError("cannot make the movie (is ffmpeg installed?)");
        return;
    }
    std::vector<double> ours, first, theirs;
    for (auto _ : state) {
        ours.clear();
        first.clear();
        theirs.clear();
        if (!Ours(movie, ours, first) || !Theirs(movie, theirs)) {
            state.SkipWithError("a seek did not reach its target");
            return;
        }
    }
    const Figures o = Summary(ours), f = Summary(first), t = Summary(theirs);
    state.counters["ours_median_ms"] = o.median;
    state.counters["ours_worst_ms"] = o.worst;
    state.counters["first_picture_median_ms"] = f.median;
    state.counters["ffmpeg_median_ms"] = t.median;
    state.counters["ffmpeg_worst_ms"] = t.worst;
    state.counters["ratio_median"] = o.median / t.median;
    state.counters["ratio_worst"] = o.worst / t.worst;
}

}  // namespace

BENCHMARK(Seek)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
