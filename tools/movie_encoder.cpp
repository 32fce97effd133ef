/*
 * Turns painted RGB pictures, and optionally a generated sine tone, into an MP4 file through
 * FFmpeg. EncodeMovie runs a single-use Encoder on a partial file and renames the result into
 * place only after the encoder has closed it. Inside, the steps form a chain that stops at the
 * first failure: set up the streams, write the header, feed frames, drain and write the trailer.
 * Pictures and sound both pass through Send, which shares one packet and interleaves the results
 * in the muxer. Errors travel as a false return plus a message in the caller's string.
 */
#include "tools/movie_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/spherical.h>
#include <libavutil/stereo3d.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <system_error>

#include "tools/file_output.h"

namespace demo {
namespace {

// Looks for libx264 by name, then takes whichever MPEG-4 encoder is registered; null when there is
// neither. Encoder and VideoEncoderName both ask here, so the reported name matches the encoder in
// use.
const AVCodec* FindVideoEncoder() {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    return codec;
}

std::string Describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
// Closes the file if it is still open, then frees the muxer.
struct OutputFree {
    // Finish closes the file on success and avio_closep nulls pb, so the close here acts only when
    // a step failed after the file was opened.
    void operator()(AVFormatContext* format) const {
        if (format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

// Good for one Run. It keeps a reference to the caller's error string, which must outlive it.
class Encoder {
  public:
    Encoder(const MovieSettings& settings, std::string& error)
        : _settings(settings), _error(error) {}

    // The order is fixed: OpenAudio adds its stream to the muxer that Open creates, and both
    // streams must exist before the header is written. A toneHz of 0 or less skips the sound,
    // leaving _audio null, which the later steps test.
    bool Run(const std::filesystem::path& partial, const FramePainter& paint) {
        return Open(partial) && (_settings.toneHz <= 0 || OpenAudio()) && WriteHeader(partial) &&
               WriteFrames(paint) && Finish();
    }

  private:
    // Returns false so that a failing step can report and leave in one statement.
    bool Fail(const std::string& what, int code) {
        _error = what + ": " + Describe(code);
        return false;
    }

    bool Open(const std::filesystem::path& partial) {
        const AVCodec* codec = FindVideoEncoder();
        if (!codec) {
            _error = "this FFmpeg build has neither an H.264 nor an MPEG-4 encoder";
            return false;
        }
        AVFormatContext* format = nullptr;
        int code = avformat_alloc_output_context2(&format, nullptr, "mp4", partial.c_str());
        if (code < 0 || !format) return Fail("mp4 muxer", code);
        _format.reset(format);

        _stream = avformat_new_stream(format, nullptr);
        _codec.reset(avcodec_alloc_context3(codec));
        _frame.reset(av_frame_alloc());
        _packet.reset(av_packet_alloc());
        if (!_stream || !_codec || !_frame || !_packet) return Fail("allocation", AVERROR(ENOMEM));

        AVCodecContext* context = _codec.get();
        context->width = _settings.width;
        context->height = _settings.height;
        // 4:2:0 stores one colour sample for each 2x2 block of pixels, so width and height should
        // be even.
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->colorspace = AVCOL_SPC_BT709;
        context->color_primaries = AVCOL_PRI_BT709;
        context->color_trc = AVCOL_TRC_BT709;
        context->color_range = AVCOL_RANGE_MPEG;
        // One tick is one picture, which lets WriteFrames use the frame index as the timestamp: at
        // 24 frames per second, index 36 is 1.5 s.
        context->time_base = AVRational{1, _settings.framesPerSecond};
        context->framerate = AVRational{_settings.framesPerSecond, 1};
        // A keyframe at least once a second, so seeking never has to decode more than about a
        // second of pictures.
        context->gop_size = _settings.framesPerSecond;
        // Without B-frames, packets leave the encoder in display order.
        context->max_b_frames = 0;
        // The preset and crf are private options of libx264 and must be set before the codec is
        // opened. The MPEG-4 fallback gets a plain bit rate instead.
        if (codec->id == AV_CODEC_ID_H264) {
            av_opt_set(context->priv_data, "preset", "ultrafast", 0);
            av_opt_set(context->priv_data, "crf", "30", 0);
        } else {
            context->bit_rate = 1500000;
        }
        // MP4 keeps the codec's setup data in the file header rather than in the packets. The flag
        // has to be set before avcodec_open2, which produces that data, and the parameters are
        // copied to the stream afterwards so that they include it.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if ((code = avcodec_open2(context, codec, nullptr)) < 0) return Fail(codec->name, code);
        if ((code = avcodec_parameters_from_context(_stream->codecpar, context)) < 0) {
            return Fail("stream parameters", code);
        }
        // Only a wish: the muxer may choose another time base when the header is written, which is
        // why Send rescales every packet.
        _stream->time_base = context->time_base;
        if (_settings.sphericalMetadata && !AddSphericalMetadata()) return false;

        _frame->format = context->pix_fmt;
        _frame->width = context->width;
        _frame->height = context->height;
        if ((code = av_frame_get_buffer(_frame.get(), 0)) < 0) return Fail("frame", code);
        // Source and target have the same size, so this converts only the pixel format.
        _scaler.reset(sws_getContext(context->width, context->height, AV_PIX_FMT_RGB24,
                                     context->width, context->height, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!_scaler) return Fail("colour conversion", AVERROR(EINVAL));
        // BT.709, as the file says and as players (ours included) read HD pictures.
        const int* rgb = sws_getCoefficients(SWS_CS_DEFAULT);
        const int* yuv = sws_getCoefficients(SWS_CS_ITU709);
        // The 1 marks the RGB source as full range and the 0 the YUV target as limited range,
        // matching color_range above. Brightness stays at 0, and contrast and saturation at 1.0,
        // written as 1 << 16 in 16.16 fixed point.
        sws_setColorspaceDetails(_scaler.get(), rgb, 1, yuv, 0, 0, 1 << 16, 1 << 16);
        return true;
    }

    bool WriteHeader(const std::filesystem::path& partial) {
        AVFormatContext* format = _format.get();
        int code = 0;
        if ((code = avio_open(&format->pb, partial.c_str(), AVIO_FLAG_WRITE)) < 0) {
            return Fail("open " + partial.string(), code);
        }
        AVDictionary* options = nullptr;
        // The index at the front lets a player start before the whole file has arrived.
        av_dict_set(&options, "movflags", "+faststart", 0);
        code = avformat_write_header(format, &options);
        // avformat_write_header leaves the options it did not use in the dictionary, so it is
        // freed whether or not the call succeeded.
        av_dict_free(&options);
        if (code < 0) return Fail("mp4 header", code);

        return true;
    }

    static constexpr int kAudioRate = 48000;

    // Runs after Open, whose muxer it extends and whose packet Send later uses for the sound too.
    bool OpenAudio() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return Fail("aac encoder", AVERROR_ENCODER_NOT_FOUND);
        _audioStream = avformat_new_stream(_format.get(), nullptr);
        _audio.reset(avcodec_alloc_context3(codec));
        _audioFrame.reset(av_frame_alloc());
        if (!_audioStream || !_audio || !_audioFrame) return Fail("allocation", AVERROR(ENOMEM));
        AVCodecContext* a = _audio.get();
        // Planar floats: each channel has its own buffer, which WriteAudioUntil fills as data[0]
        // and data[1].
        a->sample_fmt = AV_SAMPLE_FMT_FLTP;
        a->sample_rate = kAudioRate;
        av_channel_layout_default(&a->ch_layout, 2);
        a->bit_rate = 96000;
        a->time_base = AVRational{1, kAudioRate};
        if (_format->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int code = avcodec_open2(a, codec, nullptr);
        if (code < 0) return Fail("aac", code);
        if ((code = avcodec_parameters_from_context(_audioStream->codecpar, a)) < 0) {
            return Fail("audio parameters", code);
        }
        _audioStream->time_base = a->time_base;
        _audioFrame->format = a->sample_fmt;
        _audioFrame->sample_rate = a->sample_rate;
        // The encoder dictates how many samples a frame holds; 0 means it accepts any number, and
        // then 1024 is used.
        _audioFrame->nb_samples = a->frame_size > 0 ? a->frame_size : 1024;
        av_channel_layout_copy(&_audioFrame->ch_layout, &a->ch_layout);
        if ((code = av_frame_get_buffer(_audioFrame.get(), 0)) < 0)
            return Fail("audio frame", code);
        return true;
    }

    // Writes tone frames until the sound reaches the given time.
    bool WriteAudioUntil(double seconds) {
        if (!_audio) return true;
        const int n = _audioFrame->nb_samples;
        // Whole frames only, so the sound may run past the target by less than one frame. With
        // 1024-sample frames at 24 pictures per second, the first picture ends at sample 2000, so
        // two frames are written and the count stands at 2048.
        while (static_cast<double>(_audioSamples) / kAudioRate < seconds) {
            // The encoder may still hold a reference to the buffer from the previous round; this
            // gives the frame a fresh one if so, before it is overwritten.
            int code = av_frame_make_writable(_audioFrame.get());
            if (code < 0) return Fail("audio frame", code);
            auto* left = reinterpret_cast<float*>(_audioFrame->data[0]);
            auto* right = reinterpret_cast<float*>(_audioFrame->data[1]);
            for (int i = 0; i < n; ++i) {
                // Time is counted from the start of the movie, not of the frame, so the sine
                // continues without a click across frame borders.
                double t = static_cast<double>(_audioSamples + i) / kAudioRate;
                float v = 0.5f * static_cast<float>(std::sin(2 * M_PI * _settings.toneHz * t));
                left[i] = v;
                right[i] = v;
            }
            _audioFrame->pts = _audioSamples;
            _audioSamples += n;
            if (!Send(_audio.get(), _audioStream, _audioFrame.get())) return false;
        }
        return true;
    }

    // The muxer writes these as the st3d and sv3d boxes, which it counts as unofficial.
    bool AddSphericalMetadata() {
        size_t size = 0;
        AVSphericalMapping* mapping = av_spherical_alloc(&size);
        if (!mapping) return Fail("spherical metadata", AVERROR(ENOMEM));
        const SphericalBox& box = _settings.sphere;
        const bool bounded = box.boundLeft || box.boundTop || box.boundRight || box.boundBottom;
        // A cubemap takes precedence over the bounds. Otherwise one non-zero bound is enough for
        // the tiled form: a half panorama has 1073741824 (a quarter of 2^32) on the left and
        // right.
        mapping->projection = box.kind == SphericalBox::Kind::Cubemap ? AV_SPHERICAL_CUBEMAP
                              : bounded ? AV_SPHERICAL_EQUIRECTANGULAR_TILE
                                        : AV_SPHERICAL_EQUIRECTANGULAR;
        mapping->bound_left = box.boundLeft;
        mapping->bound_top = box.boundTop;
        mapping->bound_right = box.boundRight;
        mapping->bound_bottom = box.boundBottom;
        // The yaw is in 16.16 fixed point: 90 degrees becomes 5898240.
        mapping->yaw = static_cast<int32_t>(box.yawDegrees * 65536.0);
        // On success the stream owns the mapping and frees it; only on failure does it have to be
        // freed here. The stereo data below follows the same rule.
        if (av_stream_add_side_data(_stream, AV_PKT_DATA_SPHERICAL,
                                    reinterpret_cast<uint8_t*>(mapping), size) < 0) {
            av_free(mapping);
            return Fail("spherical metadata", AVERROR(ENOMEM));
        }
        AVStereo3D* stereo = av_stereo3d_alloc();
        if (!stereo) return Fail("stereo metadata", AVERROR(ENOMEM));
        stereo->type = _settings.stereo == StereoMode::TopBottom    ? AV_STEREO3D_TOPBOTTOM
                       : _settings.stereo == StereoMode::SideBySide ? AV_STEREO3D_SIDEBYSIDE
                                                                    : AV_STEREO3D_2D;
        if (av_stream_add_side_data(_stream, AV_PKT_DATA_STEREO3D,
                                    reinterpret_cast<uint8_t*>(stereo), sizeof(AVStereo3D)) < 0) {
            av_free(stereo);
            return Fail("stereo metadata", AVERROR(ENOMEM));
        }
        // At its default strictness the muxer would leave these boxes out.
        _format->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
        return true;
    }

    bool WriteFrames(const FramePainter& paint) {
        // One picture serves all frames, so the painter finds the previous frame's pixels in it
        // and must repaint whatever should change.
        Image picture(_settings.width, _settings.height);
        for (int index = 0; index < _settings.frameCount; ++index) {
            paint(index, picture);
            int code = av_frame_make_writable(_frame.get());
            if (code < 0) return Fail("frame", code);
            const std::uint8_t* source[1] = {picture.data()};
            const int sourceStride[1] = {picture.stride()};
            sws_scale(_scaler.get(), source, sourceStride, 0, picture.height(), _frame->data,
                      _frame->linesize);
            _frame->pts = index;
            if (!Send(_codec.get(), _stream, _frame.get())) return false;
            // Sound follows each picture up to that picture's end, so the two streams advance
            // together and the muxer has little to buffer while interleaving. At the default 96
            // frames, the last target is 4 s.
            if (!WriteAudioUntil(static_cast<double>(index + 1) / _settings.framesPerSecond)) {
                return false;
            }
        }
        return true;
    }

    // Sends a frame (or nothing, to drain the encoder) and writes every packet that is ready.
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        int code = avcodec_send_frame(codec, frame);
        if (code < 0) return Fail("encode", code);
        while (true) {
            code = avcodec_receive_packet(codec, _packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) return Fail("encode", code);
            // Without a duration the muxer's edit list ends at the last frame's start, and
            // players drop that frame.
            if (_packet->duration <= 0) _packet->duration = 1;
            // From the codec's ticks to the muxer's: if the muxer chose 1/12288 s, picture 24 at
            // 24 frames per second moves from 24 to 12288. The duration is converted too, so it
            // must be set before this.
            av_packet_rescale_ts(_packet.get(), codec->time_base, stream->time_base);
            _packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, ready for the next receive
            // without an unref.
            code = av_interleaved_write_frame(_format.get(), _packet.get());
            if (code < 0) return Fail("mp4 write", code);
        }
    }

    // Both encoders are drained before the trailer, since they may still hold packets. The trailer
    // also moves the index to the front, so the file must stay open until it returns. The close is
    // checked because buffered bytes can still fail to be written there.
    bool Finish() {
        if (!Send(_codec.get(), _stream, nullptr)) return false;
        if (_audio && !Send(_audio.get(), _audioStream, nullptr)) return false;
        int code = av_write_trailer(_format.get());
        if (code < 0) return Fail("mp4 trailer", code);
        if ((code = avio_closep(&_format->pb)) < 0) return Fail("close", code);
        return true;
    }

    MovieSettings _settings;
    std::string& _error;
    // Declared before the codec contexts and frames, so it is destroyed after them; the raw stream
    // pointers stay valid until then.
    std::unique_ptr<AVFormatContext, OutputFree> _format;
    AVStream* _stream = nullptr;  // owned by _format
    std::unique_ptr<AVCodecContext, CodecContextFree> _codec;
    std::unique_ptr<AVFrame, FrameFree> _frame;
    std::unique_ptr<AVPacket, PacketFree> _packet;
    std::unique_ptr<SwsContext, ScalerFree> _scaler;
    AVStream* _audioStream = nullptr;  // owned by _format
    std::unique_ptr<AVCodecContext, CodecContextFree> _audio;
    std::unique_ptr<AVFrame, FrameFree> _audioFrame;
    // Samples sent so far; it supplies the sound's timestamps, the sine's phase and the clock that
    // WriteAudioUntil compares with the pictures.
    int64_t _audioSamples = 0;
};

}  // namespace

std::string VideoEncoderName() {
    const AVCodec* codec = FindVideoEncoder();
    return codec ? codec->name : "";
}

bool EncodeMovie(const std::filesystem::path& file, const MovieSettings& settings,
                 const FramePainter& paint, std::string& error) {
    std::filesystem::path partial = PartialPathFor(file);
    bool encoded = false;
    {
        // The inner scope destroys the encoder, closing the partial file even after a failure,
        // before the file is removed or renamed.
        Encoder encoder(settings, error);
        encoded = encoder.Run(partial, paint);
    }
    if (!encoded) {
        std::error_code ignored;
        // The error_code overload does not throw, and its result is dropped so that the caller
        // sees why the encoding failed.
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return MoveIntoPlace(partial, file, error);
}

}  // namespace demo
