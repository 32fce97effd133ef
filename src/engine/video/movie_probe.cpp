#include "engine/video/movie_probe.h"

#include <thread>

#include "engine/video/media_module_loader.h"
#include "engine/video/video_decoder.h"

namespace engine::video {

std::string ProbeMovie(const std::string& path, std::chrono::milliseconds limit) {
    {
        // Loaded (once per run) on a thread that ends at once, as the players' decoder threads
        // do: a library the module pulls in keeps data of the thread that loads it, which a
        // pooled worker would hold for the rest of the run.
        std::string error;
        const MediaModule* module = nullptr;
        std::thread([&] { module = LoadMediaModule(error); }).join();
        if (!module) return error;
    }
    const QuietMediaLog quiet;
    // One decoding thread is plenty for one picture, and leaves the cores to the frame loop.
    VideoDecoder decoder(DecoderOptions{1, 1, {}});
    decoder.Open(path);
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        decoder.WaitForPicture(std::chrono::milliseconds(100));
        while (auto event = decoder.PollEvent()) {
            if (event->type == DecoderEventType::Error) return event->error;
            if (event->type == DecoderEventType::EndOfStream) return "it holds no picture";
        }
        if (decoder.Front()) return {};
        if (!decoder.busy() && !decoder.Front()) {
            // Idle with nothing queued: whatever it had to say has been said above.
            while (auto event = decoder.PollEvent()) {
                if (event->type == DecoderEventType::Error) return event->error;
            }
            return "it holds no picture";
        }
    }
    return "no picture within " + std::to_string(limit.count() / 1000) + " s";
}

}  // namespace engine::video
