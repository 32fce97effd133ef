#include "engine/video/video_decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/spherical.h>
#include <libavutil/stereo3d.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/audio/audio_stream.h"

namespace engine::video {

namespace {

std::string ErrorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

bool IsPlanar420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// A corrupt packet now and then is survivable (the decoder conceals it); a file that is mostly
// garbage is not.
constexpr int kMaxBadPackets = 64;
// Video packets read ahead while the sound needs feeding and the picture queue is full.
constexpr size_t kMaxQueuedPackets = 512;

}  // namespace

Picture::~Picture() { av_frame_free(&_frame); }

struct VideoDecoder::Session {
    VideoDecoder* owner = nullptr;
    uint64_t generation = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1000};
    int64_t startPts = 0;
    int64_t skipBeforeMs = INT64_MIN;
    bool flushing = false;
    int badPackets = 0;
    int64_t pictures = 0;
    bool fileEnded = false;
    std::deque<AVPacket*> videoPackets;
    // Sound, when the file has it and an output was given.
    std::shared_ptr<AudioStream> audioOut;
    AVCodecContext* audio = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* audioFrame = nullptr;
    int audioStream = -1;
    AVRational audioTimeBase{1, 1000};
    std::vector<float> audioSamples;

    ~Session() {
        for (AVPacket* p : videoPackets) av_packet_free(&p);
        swr_free(&resampler);
        av_frame_free(&audioFrame);
        avcodec_free_context(&audio);
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // FFmpeg polls this during blocking reads: a newer command or shutdown cuts them short.
    static int Interrupted(void* opaque) {
        auto* s = static_cast<Session*>(opaque);
        return s->owner->Obsolete(s->generation) ? 1 : 0;
    }

    int64_t Milliseconds(int64_t pts) const {
        if (pts == AV_NOPTS_VALUE) return 0;
        return av_rescale_q(pts - startPts, timeBase, AVRational{1, 1000});
    }
};

VideoDecoder::VideoDecoder(DecoderOptions options) : _options(options) {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    _threads = std::clamp(static_cast<int>(cores), 1, std::max(1, _options.maxThreads));
    _options.queuePictures = std::max(1, _options.queuePictures);
    _thread = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _stopFlag.store(true);
    }
    _wake.notify_all();
    _thread.join();
}

bool VideoDecoder::Obsolete(uint64_t generation) const {
    return _stopFlag.load() || _latest.load() != generation;
}

bool VideoDecoder::Interrupting(uint64_t generation) const {
    return Obsolete(generation) || _commandWaiting.load();
}

void VideoDecoder::SetAudioOutput(std::shared_ptr<AudioStream> output) {
    std::lock_guard lock(_mutex);
    _audioOutput = std::move(output);
}

uint64_t VideoDecoder::Open(std::string path) {
    uint64_t gen;
    {
        std::lock_guard lock(_mutex);
        gen = ++_generation;
        _latest.store(gen);
        _pending = Command{Command::Open, std::move(path), 0, gen};
        _commandWaiting.store(true);
        _pictures.clear();
        _events.clear();
    }
    _wake.notify_all();
    return gen;
}

void VideoDecoder::Close() {
    {
        std::lock_guard lock(_mutex);
        uint64_t gen = ++_generation;
        _latest.store(gen);
        _pending = Command{Command::Close, {}, 0, gen};
        _commandWaiting.store(true);
        _pictures.clear();
        _events.clear();
    }
    _wake.notify_all();
}

void VideoDecoder::Seek(int64_t ms) {
    {
        std::lock_guard lock(_mutex);
        ms = std::max<int64_t>(0, ms);
        if (_pending && _pending->kind == Command::Open) {
            _pending->ms = ms;  // the open has not run yet: it starts there
        } else if (!_pending || _pending->kind != Command::Close) {
            _pending = Command{Command::Seek, {}, ms, _generation};
        }
        _commandWaiting.store(true);
        _pictures.clear();
        std::erase_if(_events,
                      [](const DecoderEvent& e) { return e.type == DecoderEventType::EndOfStream; });
    }
    _wake.notify_all();
}

std::optional<DecoderEvent> VideoDecoder::PollEvent() {
    std::lock_guard lock(_mutex);
    if (_events.empty()) return std::nullopt;
    DecoderEvent e = std::move(_events.front());
    _events.pop_front();
    return e;
}

std::shared_ptr<const Picture> VideoDecoder::Front() {
    std::lock_guard lock(_mutex);
    if (_pictures.empty()) return nullptr;
    return _pictures.front();
}

void VideoDecoder::PopFront() {
    {
        std::lock_guard lock(_mutex);
        if (!_pictures.empty()) _pictures.pop_front();
    }
    _wake.notify_all();
}

bool VideoDecoder::WaitForPicture(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _produced.wait_for(lock, timeout, [&] {
        return !_pictures.empty() || !_events.empty() || !IsBusyLocked();
    }) && (!_pictures.empty() || !_events.empty());
}

bool VideoDecoder::IsBusyLocked() const {
    return _working || _pending.has_value() ||
           (_decoding && static_cast<int>(_pictures.size()) < _options.queuePictures);
}

bool VideoDecoder::busy() const {
    std::lock_guard lock(_mutex);
    return IsBusyLocked();
}

uint64_t VideoDecoder::generation() const {
    std::lock_guard lock(_mutex);
    return _generation;
}

void VideoDecoder::PushEvent(DecoderEvent e) {
    {
        std::lock_guard lock(_mutex);
        if (e.generation != _generation) return;
        _events.push_back(std::move(e));
    }
    _produced.notify_all();
}

void VideoDecoder::PushPicture(uint64_t generation, std::shared_ptr<Picture> p) {
    {
        std::lock_guard lock(_mutex);
        if (generation != _generation) return;
        _pictures.push_back(std::move(p));
    }
    _produced.notify_all();
}

void VideoDecoder::Run() {
    std::unique_ptr<Session> session;
    std::shared_ptr<AudioStream> audio;
    std::unique_lock lock(_mutex);
    while (true) {
        auto ready = [&] {
            return _stop || _pending.has_value() ||
                   (_decoding && static_cast<int>(_pictures.size()) < _options.queuePictures);
        };
        // The sound drains without telling anyone, so a file with sound looks in now and then.
        if (_decoding && session && session->audioOut) {
            _wake.wait_for(lock, std::chrono::milliseconds(10), ready);
        } else {
            _wake.wait(lock, ready);
        }
        if (_stop) break;
        _working = true;
        if (_pending) {
            Command cmd = std::move(*_pending);
            _pending.reset();
            _commandWaiting.store(false);
            _decoding = false;
            audio = _audioOutput;
            lock.unlock();
            Execute(cmd, session, audio);
            lock.lock();
        } else if (_decoding && session) {
            bool wantPicture = static_cast<int>(_pictures.size()) < _options.queuePictures;
            lock.unlock();
            bool more = Pump(*session, wantPicture);
            lock.lock();
            if (!more) _decoding = false;
        }
        _working = false;
        _produced.notify_all();
    }
    lock.unlock();
    session.reset();
}

void VideoDecoder::Execute(const Command& cmd, std::unique_ptr<Session>& session,
                           const std::shared_ptr<AudioStream>& audio) {
    auto fail = [&](uint64_t gen, std::string text) {
        session.reset();
        PushEvent(DecoderEvent{DecoderEventType::Error, gen, {}, std::move(text)});
    };
    if (cmd.kind == Command::Seek) {
        if (!session || session->generation != cmd.generation) return;
        Session& s = *session;
        int64_t target = av_rescale_q(cmd.ms, AVRational{1, 1000}, s.timeBase) + s.startPts;
        if (av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(s.format, s.stream, s.startPts, AVSEEK_FLAG_BACKWARD) < 0) {
            fail(cmd.generation, "seek failed");
            return;
        }
        avcodec_flush_buffers(s.codec);
        for (AVPacket* p : s.videoPackets) av_packet_free(&p);
        s.videoPackets.clear();
        if (s.audio) avcodec_flush_buffers(s.audio);
        if (s.audioOut) s.audioOut->Clear();
        s.flushing = false;
        s.fileEnded = false;
        s.skipBeforeMs = cmd.ms;
        std::lock_guard lock(_mutex);
        _decoding = true;
        return;
    }
    session.reset();
    if (cmd.kind != Command::Open) return;

    // A pipe or a device would block the open itself, out of reach of the interrupt check.
    struct stat st {};
    if (::stat(cmd.path.c_str(), &st) != 0) {
        fail(cmd.generation, "cannot open " + cmd.path + ": no such file");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(cmd.generation, "cannot open " + cmd.path + ": not a regular file");
        return;
    }

    auto s = std::make_unique<Session>();
    s->owner = this;
    s->generation = cmd.generation;
    s->format = avformat_alloc_context();
    s->format->interrupt_callback.callback = &Session::Interrupted;
    s->format->interrupt_callback.opaque = s.get();
    int r = avformat_open_input(&s->format, cmd.path.c_str(), nullptr, nullptr);
    if (r < 0) {
        s->format = nullptr;  // freed by FFmpeg on failure
        fail(cmd.generation, "cannot open " + cmd.path + ": " + ErrorText(r));
        return;
    }
    if ((r = avformat_find_stream_info(s->format, nullptr)) < 0) {
        fail(cmd.generation, "cannot read " + cmd.path + ": " + ErrorText(r));
        return;
    }
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) {
        fail(cmd.generation, cmd.path + " has no video that can be decoded");
        return;
    }
    AVStream* stream = s->format->streams[s->stream];
    s->codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(s->codec, stream->codecpar);
    s->codec->thread_count = _threads;
    s->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if ((r = avcodec_open2(s->codec, decoder, nullptr)) < 0) {
        fail(cmd.generation, "cannot decode " + cmd.path + ": " + ErrorText(r));
        return;
    }
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    s->timeBase = stream->time_base;
    s->startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

    VideoInfo info;
    info.width = s->codec->width;
    info.height = s->codec->height;
    if (s->format->duration > 0) info.durationMs = s->format->duration / (AV_TIME_BASE / 1000);
    AVRational rate = av_guess_frame_rate(s->format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) info.frameRate = av_q2d(rate);
    size_t size = 0;
    if (auto* map = reinterpret_cast<const AVSphericalMapping*>(
            av_stream_get_side_data(stream, AV_PKT_DATA_SPHERICAL, &size));
        map && size >= sizeof(AVSphericalMapping)) {
        info.spherical = map->projection == AV_SPHERICAL_EQUIRECTANGULAR ||
                         map->projection == AV_SPHERICAL_EQUIRECTANGULAR_TILE;
    }
    if (auto* s3d = reinterpret_cast<const AVStereo3D*>(
            av_stream_get_side_data(stream, AV_PKT_DATA_STEREO3D, &size));
        s3d && size >= sizeof(AVStereo3D)) {
        if (s3d->type == AV_STEREO3D_TOPBOTTOM) info.stereo = StereoLayout::TopBottom;
        if (s3d->type == AV_STEREO3D_SIDEBYSIDE) info.stereo = StereoLayout::SideBySide;
    }
    const AVCodec* audioDecoder = nullptr;
    s->audioStream = av_find_best_stream(s->format, AVMEDIA_TYPE_AUDIO, -1, s->stream, &audioDecoder, 0);
    info.hasAudio = s->audioStream >= 0;
    if (info.hasAudio && audio && audioDecoder) OpenAudio(*s, audioDecoder, audio);

    session = std::move(s);
    if (cmd.ms > 0) {
        Execute(Command{Command::Seek, {}, cmd.ms, cmd.generation}, session, audio);
        if (!session) return;
    }
    PushEvent(DecoderEvent{DecoderEventType::Opened, cmd.generation, info, {}});
    std::lock_guard lock(_mutex);
    _decoding = true;
}

void VideoDecoder::OpenAudio(Session& s, const AVCodec* decoder,
                             const std::shared_ptr<AudioStream>& out) {
    AVStream* stream = s.format->streams[s.audioStream];
    s.audio = avcodec_alloc_context3(decoder);
    if (!s.audio || avcodec_parameters_to_context(s.audio, stream->codecpar) < 0 ||
        avcodec_open2(s.audio, decoder, nullptr) < 0) {
        avcodec_free_context(&s.audio);
        return;  // the pictures still play, in silence
    }
    AVChannelLayout layout;
    av_channel_layout_default(&layout, out->channels());
    if (swr_alloc_set_opts2(&s.resampler, &layout, AV_SAMPLE_FMT_FLT, out->sampleRate(),
                            &s.audio->ch_layout, s.audio->sample_fmt, s.audio->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(s.resampler) < 0) {
        swr_free(&s.resampler);
        avcodec_free_context(&s.audio);
        return;
    }
    s.audioFrame = av_frame_alloc();
    s.audioTimeBase = stream->time_base;
    s.audioOut = out;
    s.audioOut->Clear();
}

bool VideoDecoder::AudioHungry(const Session& s) const {
    return s.audioOut && !s.fileEnded && s.videoPackets.size() < kMaxQueuedPackets &&
           s.audioOut->bufferedFrames() < static_cast<size_t>(s.audioOut->sampleRate() / 2);
}

bool VideoDecoder::Pump(Session& s, bool wantPicture) {
    if (wantPicture) return DecodeVideo(s);
    if (AudioHungry(s)) return ReadPacket(s) >= 0;
    return true;
}

void VideoDecoder::DecodeAudio(Session& s) {
    if (avcodec_send_packet(s.audio, s.packet) < 0) return;  // a bad sound packet is skipped
    const int channels = s.audioOut->channels();
    while (avcodec_receive_frame(s.audio, s.audioFrame) == 0) {
        int64_t pts = s.audioFrame->best_effort_timestamp;
        int64_t ms = pts == AV_NOPTS_VALUE
                         ? 0
                         : av_rescale_q(pts, s.audioTimeBase, AVRational{1, 1000}) -
                               av_rescale_q(s.startPts, s.timeBase, AVRational{1, 1000});
        if (ms < s.skipBeforeMs) {
            av_frame_unref(s.audioFrame);
            continue;
        }
        int room = swr_get_out_samples(s.resampler, s.audioFrame->nb_samples);
        if (room <= 0) {
            av_frame_unref(s.audioFrame);
            continue;
        }
        s.audioSamples.resize(static_cast<size_t>(room) * static_cast<size_t>(channels));
        auto* out = reinterpret_cast<uint8_t*>(s.audioSamples.data());
        int got = swr_convert(s.resampler, &out, room,
                              const_cast<const uint8_t**>(s.audioFrame->extended_data),
                              s.audioFrame->nb_samples);
        av_frame_unref(s.audioFrame);
        size_t done = 0;
        const auto total = static_cast<size_t>(std::max(0, got));
        while (done < total) {
            done += s.audioOut->Write(s.audioSamples.data() + done * static_cast<size_t>(channels),
                                      total - done);
            if (done < total) {
                // The device drains the stream in real time (or not at all while paused).
                if (Interrupting(s.generation)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
}

int VideoDecoder::ReadPacket(Session& s) {
    int r = av_read_frame(s.format, s.packet);
    if (r < 0) {
        if (Obsolete(s.generation)) return -1;
        if (r != AVERROR_EOF && !avio_feof(s.format->pb)) {
            PushEvent(DecoderEvent{DecoderEventType::Error, s.generation, {},
                                   "reading failed: " + ErrorText(r)});
            return -1;
        }
        s.fileEnded = true;
        return 0;
    }
    if (s.packet->stream_index == s.stream) {
        AVPacket* queued = av_packet_alloc();
        if (queued) {
            av_packet_move_ref(queued, s.packet);
            s.videoPackets.push_back(queued);
        }
    } else if (s.packet->stream_index == s.audioStream && s.audio) {
        DecodeAudio(s);
    }
    av_packet_unref(s.packet);
    return 1;
}

bool VideoDecoder::DecodeVideo(Session& s) {
    auto fail = [&](std::string text) {
        PushEvent(DecoderEvent{DecoderEventType::Error, s.generation, {}, std::move(text)});
        return false;
    };
    auto ended = [&] {
        if (s.pictures == 0) return fail("the file holds no picture that can be decoded");
        PushEvent(DecoderEvent{DecoderEventType::EndOfStream, s.generation, {}, {}});
        return false;
    };
    while (true) {
        if (Obsolete(s.generation)) return false;
        int r = avcodec_receive_frame(s.codec, s.frame);
        if (r == 0) {
            int64_t ms = s.Milliseconds(s.frame->best_effort_timestamp);
            if (ms < s.skipBeforeMs) {
                av_frame_unref(s.frame);
                continue;
            }
            auto picture = MakePicture(s, ms);
            if (!picture) return fail("cannot convert the picture");
            ++s.pictures;
            PushPicture(s.generation, std::move(picture));
            return true;
        }
        if (r == AVERROR_EOF) return ended();
        if (r != AVERROR(EAGAIN)) return fail("decoding failed: " + ErrorText(r));
        if (!s.videoPackets.empty()) {
            AVPacket* p = s.videoPackets.front();
            s.videoPackets.pop_front();
            r = avcodec_send_packet(s.codec, p);
            av_packet_free(&p);
            if (r < 0 && r != AVERROR(EAGAIN) && ++s.badPackets > kMaxBadPackets) {
                return fail("the file is corrupt: " + ErrorText(r));
            }
            continue;
        }
        if (s.fileEnded) {
            if (s.flushing) return ended();
            avcodec_send_packet(s.codec, nullptr);
            s.flushing = true;
            continue;
        }
        if (ReadPacket(s) < 0) return false;
    }
}

std::shared_ptr<Picture> VideoDecoder::MakePicture(Session& s, int64_t ms) {
    auto picture = std::make_shared<Picture>();
    picture->ptsMs = ms;
    picture->width = s.frame->width;
    picture->height = s.frame->height;
    if (IsPlanar420(s.frame->format) && s.frame->linesize[0] > 0) {
        picture->_frame = av_frame_clone(s.frame);
    } else {
        // Other layouts (10-bit, 4:2:2, NV12 ...) become 8-bit 4:2:0 here, on this thread.
        AVFrame* out = av_frame_alloc();
        out->format = AV_PIX_FMT_YUV420P;
        out->width = s.frame->width;
        out->height = s.frame->height;
        s.scaler = sws_getCachedContext(s.scaler, s.frame->width, s.frame->height,
                                        static_cast<AVPixelFormat>(s.frame->format), out->width,
                                        out->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                        nullptr, nullptr);
        if (!s.scaler || av_frame_get_buffer(out, 32) < 0 ||
            sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.frame->height, out->data,
                      out->linesize) <= 0) {
            av_frame_free(&out);
        }
        picture->_frame = out;
    }
    av_frame_unref(s.frame);
    if (!picture->_frame) return nullptr;
    int cw = (picture->width + 1) / 2;
    int ch = (picture->height + 1) / 2;
    for (int i = 0; i < 3; ++i) {
        picture->plane[i] = picture->_frame->data[i];
        picture->stride[i] = picture->_frame->linesize[i];
        picture->planeWidth[i] = i == 0 ? picture->width : cw;
        picture->planeHeight[i] = i == 0 ? picture->height : ch;
    }
    return picture;
}

}  // namespace engine::video
