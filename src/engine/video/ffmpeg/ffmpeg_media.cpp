// The movie module: every call into FFmpeg the player makes. Built as a shared library of its
// own that the engine loads when the first movie is opened (media_module_loader.h); it uses no
// engine code, only the types of media_module.h.
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/spherical.h>
#include <libavutil/stereo3d.h>
#include <libavutil/version.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/video/ffmpeg/ambisonic_binaural.h"
#include "engine/video/ffmpeg/ffmpeg_subtitles.h"
#include "engine/video/ffmpeg/spatial_sound_choice.h"
#include "engine/video/media_module.h"

namespace engine::video {
namespace {

// av_strerror also writes a generic text for codes it does not know, so its result needs no check.
std::string ErrorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// Both formats store three 8-bit planes in the same layout and differ in sample range, so
// MakePicture can hand either on without converting.
bool IsPlanar420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// A corrupt packet now and then is survivable (the decoder conceals it); a file that is mostly
// garbage is not.
constexpr int kMaxBadPackets = 64;
// Video packets read ahead while the sound needs feeding and the picture queue is full.
constexpr size_t kMaxQueuedPackets = 512;
// Pictures that stop this much before the video's declared length mean a file cut short; less
// is the last picture's own length and rounding of the declared one.
constexpr int64_t kCutShortMs = 500;
// Sound within this much of its stamp is played as it comes; further off, the gap is filled with
// silence or the overlap cut, so the sound is heard at its stamp.
constexpr double kSoundSlackMs = 10;

// Reads an MP4 file for the demuxer with its spherical video box ("sv3d" in the movie box)
// renamed to a box every reader skips ("free").
class WithoutSphericalBox {
  public:
    ~WithoutSphericalBox() {
        if (_context) av_freep(&_context->buffer);
        avio_context_free(&_context);
        if (_file) std::fclose(_file);
    }
    bool Open(const std::string& path) {
        _file = std::fopen(path.c_str(), "rb");
        if (!_file || !FindMovieBox()) return false;
        constexpr int kBuffer = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
        if (!buffer) return false;
        _context = avio_alloc_context(buffer, kBuffer, 0, this, &Read, nullptr, &Seek);
        if (!_context) av_free(buffer);
        return _context != nullptr;
    }
    AVIOContext* context() const { return _context; }

  private:
    // Walks the top-level boxes to the movie box.
    bool FindMovieBox() {
        int64_t at = 0;
        unsigned char head[16];
        while (std::fseek(_file, static_cast<long>(at), SEEK_SET) == 0 &&
               std::fread(head, 1, 8, _file) == 8) {
            uint64_t size = (uint64_t{head[0]} << 24) | (uint64_t{head[1]} << 16) |
                            (uint64_t{head[2]} << 8) | head[3];
            if (size == 1) {
                if (std::fread(head + 8, 1, 8, _file) != 8) return false;
                size = 0;
                for (int i = 8; i < 16; ++i) size = (size << 8) | head[i];
            }
            if (size < 8 || size > static_cast<uint64_t>(INT64_MAX - at)) return false;
            if (std::memcmp(head + 4, "moov", 4) == 0) {
                _moovStart = at;
                _moovEnd = at + static_cast<int64_t>(size);
                return std::fseek(_file, 0, SEEK_SET) == 0;
            }
            at += static_cast<int64_t>(size);
        }
        return false;
    }
    static int Read(void* opaque, uint8_t* buffer, int size) {
        auto* self = static_cast<WithoutSphericalBox*>(opaque);
        const int64_t at = std::ftell(self->_file);
        const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), self->_file);
        if (got == 0) return AVERROR_EOF;
        for (size_t i = 0; i + 4 <= got; ++i) {
            const int64_t pos = at + static_cast<int64_t>(i);
            if (pos >= self->_moovStart && pos < self->_moovEnd &&
                std::memcmp(buffer + i, "sv3d", 4) == 0) {
                std::memcpy(buffer + i, "free", 4);
            }
        }
        return static_cast<int>(got);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<WithoutSphericalBox*>(opaque);
        if (whence & AVSEEK_SIZE) {
            struct stat st {};
            return ::fstat(::fileno(self->_file), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
        }
        if (std::fseek(self->_file, static_cast<long>(offset), whence & ~AVSEEK_FORCE) != 0)
            return -1;
        return std::ftell(self->_file);
    }

    std::FILE* _file = nullptr;
    AVIOContext* _context = nullptr;
    int64_t _moovStart = 0, _moovEnd = 0;
};

class FfmpegFile final : public MediaFile {
  public:
    explicit FfmpegFile(MediaHost& host) : _host(host) {}
    ~FfmpegFile() override {
        for (AVPacket* p : _videoPackets) av_packet_free(&p);
        swr_free(&_resampler);
        av_frame_free(&_audioFrame);
        avcodec_free_context(&_audio);
        sws_freeContext(_scaler);
        av_frame_free(&_frame);
        av_frame_free(&_hwFrame);
        av_packet_free(&_packet);
        avcodec_free_context(&_codec);
        av_buffer_unref(&_hwDevice);
        avformat_close_input(&_format);
    }

    bool Open(const std::string& path, int threads, HwDecoding hw, std::string& error);

    const VideoInfo& info() const override { return _info; }
    bool Seek(int64_t ms, std::string& error) override;
    DecodeResult NextPicture(std::shared_ptr<Picture>& picture, std::string& error) override;
    bool SoundHungry() const override {
        if (_parked || !_audioOut || !SoundLow()) return false;
        return SoundPending() || (!_fileEnded && _videoPackets.size() < kMaxQueuedPackets);
    }
    int ReadAhead(std::string& error) override;
    void Park(int threads) override;

  private:
    // Makes the parked picture decoder anew and goes back to the start, skipping the pictures
    // given out already (the sound written already is cut by its stamps).
    bool Resume(std::string& error);
    // FFmpeg polls this during blocking reads: a newer command or shutdown cuts them short.
    static int Interrupted(void* opaque) {
        return static_cast<FfmpegFile*>(opaque)->_host.Obsolete() ? 1 : 0;
    }
    int64_t Milliseconds(int64_t pts) const {
        if (pts == AV_NOPTS_VALUE) return 0;
        return av_rescale_q(pts - _startPts, _timeBase, AVRational{1, 1000});
    }
    void OpenAudio(const AVCodec* decoder, const std::string& path);
    // Sets the sound up as an ambisonic field turned with the head when the track is one (and
    // can be); the layouts the resampler takes, in and out.
    void ChooseSound(const std::string& path, AVChannelLayout& in, AVChannelLayout& out);
    void ReadStereoMetadata(const AVStream* stream);
    // Hands the decoder a graphics card's device when one can decode this stream.
    void SetUpHardware(const AVCodec* decoder, HwDecoding hw);
    static AVPixelFormat PickFormat(AVCodecContext* codec, const AVPixelFormat* formats);
    // A picture decoded on the card comes back to memory; false when it cannot.
    bool FetchFromCard();
    void DecodeAudio();
    // Less than half a second of sound is waiting in the device's stream.
    bool SoundLow() const {
        return _host.bufferedFrames() < static_cast<size_t>(_host.sampleRate() / 2);
    }
    bool SoundPending() const { return _pendingSilence > 0 || !_pendingSound.empty(); }
    // Writes what waits (silence, then the sound after it) while the stream runs low, so a long
    // silence never holds the decoding thread (and the pictures) until the device has played it.
    void FeedPending();
    std::shared_ptr<Picture> MakePicture(int64_t ms);

    MediaHost& _host;
    VideoInfo _info;
    WithoutSphericalBox _withoutSpherical;  // before _format: it outlives the demuxer reading it
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    AVPacket* _packet = nullptr;
    AVFrame* _frame = nullptr;
    SwsContext* _scaler = nullptr;
    AVBufferRef* _hwDevice = nullptr;
    AVPixelFormat _hwFormat = AV_PIX_FMT_NONE;
    AVFrame* _hwFrame = nullptr;
    int _stream = -1;
    const AVCodec* _videoDecoder = nullptr;
    bool _parked = false;
    int _resumeThreads = 1;
    int64_t _lastGivenMs = INT64_MIN;  // the time of the latest picture NextPicture gave out
    AVRational _timeBase{1, 1000};
    int64_t _startPts = 0;
    int64_t _skipBeforeMs = INT64_MIN;
    // After a seek the key picture it lands on goes out at once, so the view moves before the
    // pictures up to the target are decoded; those in between are skipped.
    bool _showKeyPicture = false;
    bool _flushing = false;
    int _badPackets = 0;
    int64_t _pictures = 0;
    int64_t _lastPictureMs = 0;  // where the latest picture so far ends
    int64_t _videoEndMs = 0;     // the video stream's declared length; 0 when it does not say
    bool _fileEnded = false;
    std::deque<AVPacket*> _videoPackets;
    // Sound, when the file has it and the host wants it.
    bool _audioOut = false;
    AVCodecContext* _audio = nullptr;
    SwrContext* _resampler = nullptr;
    AVFrame* _audioFrame = nullptr;
    int _audioStream = -1;
    // Channels per frame written to the host: the device's, or the ambisonic track's.
    int _soundChannels = 0;
    AVRational _audioTimeBase{1, 1000};
    std::vector<float> _audioSamples;
    std::vector<float> _silence;
    // The sound's own clock: the file time (ms) heard at the first frame written since the open
    // or the last seek, and the device frames written since then, silence included.
    double _soundOriginMs = 0;
    int64_t _soundFrames = 0;  // written or waiting below
    int64_t _pendingSilence = 0;
    std::deque<std::vector<float>> _pendingSound;
};

// Device nodes the card's drivers open: without one, trying would only load drivers to fail.
bool DevicePresent(HwDevice d) {
    const char* pattern = d == HwDevice::Vaapi ? "/dev/dri/renderD*" : "/dev/nvidia[0-9]*";
    glob_t found{};
    const bool any = ::glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    // VDPAU also runs on the DRI render nodes (Mesa's drivers) and needs a display.
    if (d == HwDevice::Vdpau && !any)
        return DevicePresent(HwDevice::Vaapi) && std::getenv("DISPLAY");
    return any;
}

AVPixelFormat FfmpegFile::PickFormat(AVCodecContext* codec, const AVPixelFormat* formats) {
    auto* self = static_cast<FfmpegFile*>(codec->opaque);
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f) {
        if (*f == self->_hwFormat) return *f;
    }
    // The card cannot take this stream after all: the first format decoded in software.
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f) {
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(*f);
        if (d && !(d->flags & AV_PIX_FMT_FLAG_HWACCEL)) return *f;
    }
    return AV_PIX_FMT_NONE;
}

void FfmpegFile::SetUpHardware(const AVCodec* decoder, HwDecoding hw) {
    auto formatFor = [decoder](HwDevice d) {
        const AVHWDeviceType type =
            d == HwDevice::Vaapi ? AV_HWDEVICE_TYPE_VAAPI : AV_HWDEVICE_TYPE_VDPAU;
        for (int i = 0;; ++i) {
            const AVCodecHWConfig* config = avcodec_get_hw_config(decoder, i);
            if (!config) return AV_PIX_FMT_NONE;
            if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) &&
                config->device_type == type) {
                return config->pix_fmt;
            }
        }
    };
    const HwChoice choice = ChooseHwDecoding(hw, DevicePresent, [&](HwDevice d) {
        const AVPixelFormat format = formatFor(d);
        if (format == AV_PIX_FMT_NONE) return false;
        const AVHWDeviceType type =
            d == HwDevice::Vaapi ? AV_HWDEVICE_TYPE_VAAPI : AV_HWDEVICE_TYPE_VDPAU;
        if (av_hwdevice_ctx_create(&_hwDevice, type, nullptr, nullptr, 0) < 0) return false;
        _hwFormat = format;
        return true;
    });
    _info.decoding = choice.text;
    if (choice.device == HwDevice::None) return;
    _codec->hw_device_ctx = av_buffer_ref(_hwDevice);
    _codec->opaque = this;
    _codec->get_format = &FfmpegFile::PickFormat;
    _hwFrame = av_frame_alloc();
}

bool FfmpegFile::FetchFromCard() {
    if (_hwFormat == AV_PIX_FMT_NONE || _frame->format != _hwFormat) return true;
    av_frame_unref(_hwFrame);
    if (av_hwframe_transfer_data(_hwFrame, _frame, 0) < 0) return false;
    av_frame_copy_props(_hwFrame, _frame);
    av_frame_unref(_frame);
    av_frame_move_ref(_frame, _hwFrame);
    return true;
}

bool FfmpegFile::Open(const std::string& path, int threads, HwDecoding hw, std::string& error) {
    // A pipe or a device would block the open itself, out of reach of the interrupt check.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot open " + path + ": no such file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot open " + path + ": not a regular file";
        return false;
    }
    _format = avformat_alloc_context();
    _format->interrupt_callback.callback = &FfmpegFile::Interrupted;
    _format->interrupt_callback.opaque = this;
    int r = avformat_open_input(&_format, path.c_str(), nullptr, nullptr);
    if (r == AVERROR_INVALIDDATA && _withoutSpherical.Open(path)) {
        // The demuxer refuses a whole file for a spherical video box it finds out of range;
        // without that box the movie plays, laid out by the other rules.
        _format = avformat_alloc_context();
        _format->interrupt_callback.callback = &FfmpegFile::Interrupted;
        _format->interrupt_callback.opaque = this;
        _format->pb = _withoutSpherical.context();
        _format->flags |= AVFMT_FLAG_CUSTOM_IO;
        r = avformat_open_input(&_format, path.c_str(), nullptr, nullptr);
        if (r >= 0) _info.sphere.kind = SphericalMetadata::Kind::Unreadable;
    }
    if (r < 0) {
        _format = nullptr;  // freed by FFmpeg on failure
        error = "cannot open " + path + ": " + ErrorText(r);
        return false;
    }
    if ((r = avformat_find_stream_info(_format, nullptr)) < 0) {
        error = "cannot read " + path + ": " + ErrorText(r);
        return false;
    }
    const AVCodec* decoder = nullptr;
    _stream = av_find_best_stream(_format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (_stream < 0 || !decoder) {
        error = path + " has no video that can be decoded";
        return false;
    }
    AVStream* stream = _format->streams[_stream];
    _videoDecoder = decoder;
    _codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(_codec, stream->codecpar);
    _codec->thread_count = threads;
    _codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    SetUpHardware(decoder, hw);
    if ((r = avcodec_open2(_codec, decoder, nullptr)) < 0) {
        error = "cannot decode " + path + ": " + ErrorText(r);
        return false;
    }
    _packet = av_packet_alloc();
    _frame = av_frame_alloc();
    _timeBase = stream->time_base;
    _startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        _videoEndMs = av_rescale_q(stream->duration, _timeBase, AVRational{1, 1000});
    }

    _info.width = _codec->width;
    _info.height = _codec->height;
    if (_format->duration > 0) _info.durationMs = _format->duration / (AV_TIME_BASE / 1000);
    AVRational rate = av_guess_frame_rate(_format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) _info.frameRate = av_q2d(rate);
    ReadStereoMetadata(stream);
    const AVCodec* audioDecoder = nullptr;
    _audioStream = av_find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, _stream, &audioDecoder, 0);
    _info.hasAudio = _audioStream >= 0;
    if (_info.hasAudio && _host.sampleRate() > 0 && audioDecoder) OpenAudio(audioDecoder, path);
    return true;
}

// MP4's spherical video boxes and Matroska's projection and stereo fields arrive as the same
// side data.
void FfmpegFile::ReadStereoMetadata(const AVStream* stream) {
    size_t size = 0;
    using Kind = SphericalMetadata::Kind;
    if (const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_SPHERICAL, &size)) {
        SphericalMetadata& m = _info.sphere;
        if (size < sizeof(AVSphericalMapping)) {
            m.kind = Kind::Unreadable;
        } else {
            const auto* map = reinterpret_cast<const AVSphericalMapping*>(data);
            m.kind = map->projection == AV_SPHERICAL_EQUIRECTANGULAR        ? Kind::Equirect
                     : map->projection == AV_SPHERICAL_EQUIRECTANGULAR_TILE ? Kind::EquirectTile
                     : map->projection == AV_SPHERICAL_CUBEMAP              ? Kind::Cubemap
                                                                            : Kind::Other;
            m.boundLeft = map->bound_left;
            m.boundTop = map->bound_top;
            m.boundRight = map->bound_right;
            m.boundBottom = map->bound_bottom;
            m.padding = map->padding;
            // 16.16 fixed point degrees.
            m.yawDegrees = map->yaw / 65536.0;
            m.pitchDegrees = map->pitch / 65536.0;
            m.rollDegrees = map->roll / 65536.0;
            _info.spherical = m.kind == Kind::Equirect || m.kind == Kind::EquirectTile;
        }
    }
    if (const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_STEREO3D, &size)) {
        _info.stereoTagged = true;
        if (size < sizeof(AVStereo3D)) {
            _info.stereoUnreadable = true;
        } else {
            const auto* s3d = reinterpret_cast<const AVStereo3D*>(data);
            if (s3d->type == AV_STEREO3D_TOPBOTTOM)
                _info.stereo = StereoLayout::TopBottom;
            else if (s3d->type == AV_STEREO3D_SIDEBYSIDE)
                _info.stereo = StereoLayout::SideBySide;
            else if (s3d->type != AV_STEREO3D_2D)
                _info.stereoUnreadable = true;
        }
    }
}

void FfmpegFile::OpenAudio(const AVCodec* decoder, const std::string& path) {
    AVStream* stream = _format->streams[_audioStream];
    _audio = avcodec_alloc_context3(decoder);
    if (!_audio || avcodec_parameters_to_context(_audio, stream->codecpar) < 0 ||
        avcodec_open2(_audio, decoder, nullptr) < 0) {
        avcodec_free_context(&_audio);
        return;  // the pictures still play, in silence
    }
    AVChannelLayout in{}, out{};
    ChooseSound(path, in, out);
    const int r = swr_alloc_set_opts2(&_resampler, &out, AV_SAMPLE_FMT_FLT, _host.sampleRate(), &in,
                                      _audio->sample_fmt, _audio->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (r < 0 || swr_init(_resampler) < 0) {
        swr_free(&_resampler);
        avcodec_free_context(&_audio);
        _host.SetSoundRenderer(nullptr);
        return;
    }
    _audioFrame = av_frame_alloc();
    _audioTimeBase = stream->time_base;
    _audioOut = true;
    _host.ClearSound();
}

void FfmpegFile::ChooseSound(const std::string& path, AVChannelLayout& in, AVChannelLayout& out) {
    const int channels = _audio->ch_layout.nb_channels;
    SpatialSoundChoice choice = ChooseSpatialSound(path, _format, _audioStream, channels);
    std::shared_ptr<AmbisonicBinaural> renderer;
    if (choice.sound != VideoInfo::Sound::Plain) {
        if (_host.channels() == 2) {
            renderer = AmbisonicBinaural::Create(_host.sampleRate(), choice.headLocked,
                                                 kDefaultHrtfFile, _info.soundRendering);
        }
        if (!renderer) {
            choice.warning = path + ": the ambisonic sound track cannot be rendered for " +
                             std::to_string(_host.channels()) +
                             " channels; it plays as plain sound";
            choice.sound = VideoInfo::Sound::Plain;
        }
    }
    _info.sound = choice.sound;
    _info.soundWarning = choice.warning;
    _host.SetSoundRenderer(renderer);
    if (renderer) {
        // The channels pass through as they are, only resampled; the renderer mixes them.
        _soundChannels = channels;
        in.order = out.order = AV_CHANNEL_ORDER_UNSPEC;
        in.nb_channels = out.nb_channels = channels;
        return;
    }
    _soundChannels = _host.channels();
    av_channel_layout_default(&out, _host.channels());
    // An ambisonic layout (or none) does not say where each channel plays: the usual one of
    // that many channels does.
    if (_audio->ch_layout.order == AV_CHANNEL_ORDER_AMBISONIC ||
        _audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&in, channels);
    } else {
        av_channel_layout_copy(&in, &_audio->ch_layout);
    }
}

void FfmpegFile::Park(int threads) {
    if (_parked || !_codec) return;
    _resumeThreads = std::max(1, threads);
    avcodec_free_context(&_codec);
    av_frame_unref(_frame);
    for (AVPacket* p : _videoPackets) av_packet_free(&p);
    _videoPackets.clear();
    _parked = true;
}

bool FfmpegFile::Resume(std::string& error) {
    _codec = avcodec_alloc_context3(_videoDecoder);
    if (!_codec || avcodec_parameters_to_context(_codec, _format->streams[_stream]->codecpar) < 0) {
        error = "cannot decode any more";
        return false;
    }
    _codec->thread_count = _resumeThreads;
    _codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (_hwDevice && _hwFormat != AV_PIX_FMT_NONE) {
        _codec->hw_device_ctx = av_buffer_ref(_hwDevice);
        _codec->opaque = this;
        _codec->get_format = &FfmpegFile::PickFormat;
    }
    const int r = avcodec_open2(_codec, _videoDecoder, nullptr);
    if (r < 0) {
        error = "cannot decode any more: " + ErrorText(r);
        return false;
    }
    _parked = false;
    if (av_seek_frame(_format, _stream, _startPts, AVSEEK_FLAG_BACKWARD) < 0) {
        error = "seek failed";
        return false;
    }
    if (_audio) avcodec_flush_buffers(_audio);
    _skipBeforeMs = _lastGivenMs == INT64_MIN ? INT64_MIN : _lastGivenMs + 1;
    _showKeyPicture = false;
    _flushing = false;
    _fileEnded = false;
    return true;
}

bool FfmpegFile::Seek(int64_t ms, std::string& error) {
    if (_parked && !Resume(error)) return false;
    int64_t target = av_rescale_q(ms, AVRational{1, 1000}, _timeBase) + _startPts;
    if (av_seek_frame(_format, _stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(_format, _stream, _startPts, AVSEEK_FLAG_BACKWARD) < 0) {
        error = "seek failed";
        return false;
    }
    avcodec_flush_buffers(_codec);
    for (AVPacket* p : _videoPackets) av_packet_free(&p);
    _videoPackets.clear();
    if (_audio) avcodec_flush_buffers(_audio);
    if (_audioOut) {
        _host.ClearSound();
        swr_init(_resampler);  // drops what it held of the sound before the seek
    }
    _soundOriginMs = static_cast<double>(ms);
    _soundFrames = 0;
    _pendingSilence = 0;
    _pendingSound.clear();
    _flushing = false;
    _fileEnded = false;
    _skipBeforeMs = ms;
    _showKeyPicture = true;
    return true;
}

void FfmpegFile::FeedPending() {
    const auto channels = static_cast<size_t>(_soundChannels);
    constexpr int64_t kChunk = 4096;
    while (SoundPending() && SoundLow()) {
        if (_pendingSilence > 0) {
            const int64_t n = std::min(_pendingSilence, kChunk);
            _silence.assign(static_cast<size_t>(n) * channels, 0.0f);
            if (!_host.WriteSound(_silence.data(), static_cast<size_t>(n))) return;
            _pendingSilence -= n;
            continue;
        }
        const std::vector<float>& block = _pendingSound.front();
        if (!_host.WriteSound(block.data(), block.size() / channels)) return;
        _pendingSound.pop_front();
    }
}

void FfmpegFile::DecodeAudio() {
    if (avcodec_send_packet(_audio, _packet) < 0) return;  // a bad sound packet is skipped
    const auto channels = static_cast<size_t>(_soundChannels);
    const double rate = _host.sampleRate();
    const double startMs = static_cast<double>(_startPts) * av_q2d(_timeBase) * 1000.0;
    // Stamps and the count of frames written may disagree by rounding and the resampler's
    // delay; only a larger difference is a hole to fill or an overlap to cut.
    const auto tolerance = static_cast<int64_t>(rate * kSoundSlackMs / 1000.0);
    while (avcodec_receive_frame(_audio, _audioFrame) == 0) {
        const int64_t pts = _audioFrame->best_effort_timestamp;
        const int inFrames = _audioFrame->nb_samples;
        int room = swr_get_out_samples(_resampler, inFrames);
        if (room <= 0) {
            av_frame_unref(_audioFrame);
            continue;
        }
        _audioSamples.resize(static_cast<size_t>(room) * channels);
        auto* out = reinterpret_cast<uint8_t*>(_audioSamples.data());
        const int got =
            swr_convert(_resampler, &out, room,
                        const_cast<const uint8_t**>(_audioFrame->extended_data), inFrames);
        av_frame_unref(_audioFrame);
        if (got <= 0) continue;
        // Where the first of these samples belongs, counted in device frames from the moment
        // the clock started (the start of the file, or the point sought to).
        int64_t skip = 0;
        if (pts != AV_NOPTS_VALUE) {
            const double ms = static_cast<double>(pts) * av_q2d(_audioTimeBase) * 1000.0 - startMs;
            const auto due =
                static_cast<int64_t>(std::llround((ms - _soundOriginMs) * rate / 1000.0));
            if (due > _soundFrames + tolerance) {
                // Sound that starts late or a hole in the track: silence until its time.
                _pendingSilence += due - _soundFrames;
                _soundFrames = due;
            } else if (due < _soundFrames - tolerance) {
                // Sound before the start, or overlapping what was written: cut it.
                skip = std::min<int64_t>(_soundFrames - due, got);
            }
        }
        if (skip >= got) continue;
        const float* first = _audioSamples.data() + static_cast<size_t>(skip) * channels;
        const auto count = static_cast<size_t>(got - skip);
        _soundFrames += static_cast<int64_t>(count);
        if (SoundPending()) {
            _pendingSound.emplace_back(first, first + count * channels);  // after the silence
            FeedPending();
        } else if (!_host.WriteSound(first, count)) {
            return;
        }
    }
}

int FfmpegFile::ReadAhead(std::string& error) {
    if (_audioOut) FeedPending();
    int r = av_read_frame(_format, _packet);
    if (r < 0) {
        if (_host.Obsolete()) return -1;
        if (r != AVERROR_EOF && !avio_feof(_format->pb)) {
            error = "reading failed: " + ErrorText(r);
            return -1;
        }
        _fileEnded = true;
        return 0;
    }
    if (_packet->stream_index == _stream) {
        AVPacket* queued = av_packet_alloc();
        if (queued) {
            av_packet_move_ref(queued, _packet);
            _videoPackets.push_back(queued);
        }
    } else if (_packet->stream_index == _audioStream && _audio) {
        DecodeAudio();
    }
    av_packet_unref(_packet);
    return 1;
}

DecodeResult FfmpegFile::NextPicture(std::shared_ptr<Picture>& picture, std::string& error) {
    auto fail = [&](std::string text) {
        error = std::move(text);
        return DecodeResult::Failed;
    };
    auto ended = [&] {
        if (_pictures == 0) return fail("the file holds no picture that can be decoded");
        // The data stops well before the length the file declares: it was cut short.
        if (_videoEndMs > 0 && _lastPictureMs + kCutShortMs < _videoEndMs) {
            return fail("the file breaks off at " + std::to_string(_lastPictureMs) + " ms of " +
                        std::to_string(_videoEndMs) + " ms");
        }
        return DecodeResult::Ended;
    };
    if (_parked && !Resume(error)) return DecodeResult::Failed;
    while (true) {
        if (_host.Obsolete()) return DecodeResult::Stopped;
        int r = avcodec_receive_frame(_codec, _frame);
        if (r == 0) {
            int64_t ms = Milliseconds(_frame->best_effort_timestamp);
            const bool keyPicture = _showKeyPicture;
            _showKeyPicture = false;
            if (ms < _skipBeforeMs && !keyPicture) {
                av_frame_unref(_frame);
                continue;
            }
#if LIBAVUTIL_VERSION_MAJOR >= 58
            const int64_t length = _frame->duration;
#else
            const int64_t length = _frame->pkt_duration;
#endif
            // A last picture may be meant to stay up for long (a still at the end).
            const int64_t endMs =
                ms + (length > 0 ? av_rescale_q(length, _timeBase, AVRational{1, 1000}) : 0);
            if (!FetchFromCard()) return fail("the graphics card's picture cannot be read back");
            picture = MakePicture(ms);
            if (!picture) return fail("cannot convert the picture");
            ++_pictures;
            _lastPictureMs = std::max(_lastPictureMs, endMs);
            _lastGivenMs = ms;
            return DecodeResult::Picture;
        }
        if (r == AVERROR_EOF) return ended();
        if (r != AVERROR(EAGAIN)) return fail("decoding failed: " + ErrorText(r));
        if (!_videoPackets.empty()) {
            AVPacket* p = _videoPackets.front();
            _videoPackets.pop_front();
            r = avcodec_send_packet(_codec, p);
            av_packet_free(&p);
            if (r < 0 && r != AVERROR(EAGAIN) && ++_badPackets > kMaxBadPackets) {
                return fail("the file is corrupt: " + ErrorText(r));
            }
            continue;
        }
        if (_fileEnded) {
            if (_flushing) return ended();
            avcodec_send_packet(_codec, nullptr);
            _flushing = true;
            continue;
        }
        r = ReadAhead(error);
        if (r < 0) return error.empty() ? DecodeResult::Stopped : DecodeResult::Failed;
    }
}

std::shared_ptr<Picture> FfmpegFile::MakePicture(int64_t ms) {
    AVFrame* kept = nullptr;
    if (IsPlanar420(_frame->format) && _frame->linesize[0] > 0) {
        kept = av_frame_clone(_frame);
    } else {
        // Other layouts (10-bit, 4:2:2, NV12 ...) become 8-bit 4:2:0 here, on this thread.
        AVFrame* out = av_frame_alloc();
        out->format = AV_PIX_FMT_YUV420P;
        out->width = _frame->width;
        out->height = _frame->height;
        _scaler = sws_getCachedContext(
            _scaler, _frame->width, _frame->height, static_cast<AVPixelFormat>(_frame->format),
            out->width, out->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!_scaler || av_frame_get_buffer(out, 32) < 0 ||
            sws_scale(_scaler, _frame->data, _frame->linesize, 0, _frame->height, out->data,
                      out->linesize) <= 0) {
            av_frame_free(&out);
        }
        kept = out;
    }
    const int width = _frame->width;
    const int height = _frame->height;
    av_frame_unref(_frame);
    if (!kept) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->frame = std::shared_ptr<const AVFrame>(kept, [](const AVFrame* f) {
        auto* frame = const_cast<AVFrame*>(f);
        av_frame_free(&frame);
    });
    picture->ptsMs = ms;
    picture->width = width;
    picture->height = height;
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    for (int i = 0; i < 3; ++i) {
        picture->plane[i] = kept->data[i];
        picture->stride[i] = kept->linesize[i];
        picture->planeWidth[i] = i == 0 ? width : cw;
        picture->planeHeight[i] = i == 0 ? height : ch;
    }
    return picture;
}

std::unique_ptr<MediaFile> OpenFile(const std::string& path, int threads, HwDecoding hw,
                                    MediaHost& host, std::string& error) {
    auto file = std::make_unique<FfmpegFile>(host);
    if (!file->Open(path, threads, hw, error)) return nullptr;
    return file;
}

std::mutex g_quietMutex;
int g_quiet = 0;
// Meaningful only while g_quiet is above 0.
int g_levelBeforeQuiet = AV_LOG_INFO;

// Only the outermost pair touches FFmpeg's process-wide level: after true, true, false it is still
// quiet, and the next false restores it. A false without a matching true is ignored.
void SetQuietLog(bool quiet) {
    std::lock_guard lock(g_quietMutex);
    if (quiet) {
        if (g_quiet++ == 0) {
            g_levelBeforeQuiet = av_log_get_level();
            av_log_set_level(AV_LOG_QUIET);
        }
    } else if (g_quiet > 0 && --g_quiet == 0) {
        av_log_set_level(g_levelBeforeQuiet);
    }
}

const MediaModule kModule{kMediaModuleAbi, &OpenFile, &SetQuietLog, &ReadTextSubtitles};

}  // namespace
}  // namespace engine::video

// C linkage keeps the name plain, so dlsym can find it. A mismatched number gets null, before the
// caller reads any field of the struct.
extern "C" __attribute__((visibility("default"))) const engine::video::MediaModule*
spherecast_media_module(int abi) {
    return abi == engine::video::kMediaModuleAbi ? &engine::video::kModule : nullptr;
}
