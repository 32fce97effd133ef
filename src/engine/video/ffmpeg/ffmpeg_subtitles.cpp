/*
 * Reads the text subtitle tracks of one file into memory through libavformat and libavcodec. A
 * first pass over the streams opens a decoder for each text track and adds an entry to the output;
 * a second pass reads packets and sends each to its stream's decoder, whose ASS lines become timed
 * events. A Reader ties the two passes together by holding the stream number, the decoder and the
 * output position. The caller's stop flag is checked between packets and also inside libavformat's
 * blocking calls.
 */
#include "engine/video/ffmpeg/ffmpeg_subtitles.h"

#include <sys/stat.h>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace engine::video {
namespace {

// An event longer than this is dropped unread (the engine's limit for a cue is lower).
constexpr size_t kMaxEventBytes = 64 * 1024;
// A track holding more is not subtitles; the rest is dropped.
constexpr size_t kMaxEvents = 100000;

std::string ErrorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// libavformat polls this during blocking I/O and gives up once it returns nonzero. The opaque
// pointer is the caller's flag itself, so the flag has to outlive the format context.
int Stopped(void* opaque) {
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

std::string Tag(AVDictionary* metadata, const char* key) {
    const AVDictionaryEntry* e = av_dict_get(metadata, key, nullptr, 0);
    return e && e->value ? e->value : "";
}

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// The output position is kept as an index because the output vector grows while readers are
// collected, which could leave a pointer dangling.
struct Reader {
    int stream = 0;
    std::unique_ptr<AVCodecContext, CodecCloser> codec;
    size_t out = 0;  // its place in the output
};

// Converts stream ticks to milliseconds, rounding to the nearest: 180000 ticks of 1/90000 s give
// 2000.
int64_t Ms(int64_t ts, AVRational base) {
    return av_rescale_q(ts, base, AVRational{1, 1000});
}

}  // namespace

bool ReadTextSubtitles(const std::string& path, const std::atomic<bool>& stop,
                       std::vector<TextSubtitleStream>& out, std::string& error) {
    // avformat_open_input also takes URLs and devices; this check limits it to regular files, with
    // symbolic links followed.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    AVFormatContext* raw = avformat_alloc_context();
    raw->interrupt_callback.callback = &Stopped;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&stop);
    // On failure this call frees the context itself, so the owning pointer is made only after it
    // succeeds.
    int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (r < 0) {
        error = ErrorText(r);
        return false;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if ((r = avformat_find_stream_info(format.get(), nullptr)) < 0) {
        error = ErrorText(r);
        return false;
    }
    std::vector<Reader> readers;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* s = format->streams[i];
        // Every stream starts out discarded, so the demuxer can skip sound and pictures; only
        // those whose decoder opens are switched back on below.
        s->discard = AVDISCARD_ALL;
        if (s->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
        const AVCodecDescriptor* desc = avcodec_descriptor_get(s->codecpar->codec_id);
        // Pictures of text (DVD, Blu-ray) would need a renderer of their own.
        if (!desc || !(desc->props & AV_CODEC_PROP_TEXT_SUB)) continue;
        const AVCodec* decoder = avcodec_find_decoder(s->codecpar->codec_id);
        if (!decoder) continue;
        std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), s->codecpar) < 0) continue;
        // The codec parameters carry no time base, so the decoder is told the unit of its packet
        // times here.
        codec->pkt_timebase = s->time_base;
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0) continue;
        s->discard = AVDISCARD_DEFAULT;
        TextSubtitleStream t;
        t.index = static_cast<int>(i);
        t.language = Tag(s->metadata, "language");
        t.title = Tag(s->metadata, "title");
        t.codec = desc->name;
        t.ass =
            s->codecpar->codec_id == AV_CODEC_ID_ASS || s->codecpar->codec_id == AV_CODEC_ID_SSA;
        // Text decoders fill this script header while being opened, so it is read only after
        // avcodec_open2.
        if (codec->subtitle_header && codec->subtitle_header_size > 0) {
            t.header.assign(reinterpret_cast<const char*>(codec->subtitle_header),
                            static_cast<size_t>(codec->subtitle_header_size));
        }
        // The size is taken before the push below, so it is the index the new entry is about to
        // get.
        readers.push_back({static_cast<int>(i), std::move(codec), out.size()});
        out.push_back(std::move(t));
    }
    // A file without text tracks counts as success.
    if (readers.empty()) return true;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    while (!stop) {
        r = av_read_frame(format.get(), packet.get());
        if (r < 0) break;  // the end, a cut file or a stop: what was read is kept
        Reader* reader = nullptr;
        for (Reader& rd : readers) {
            if (rd.stream == packet->stream_index) reader = &rd;
        }
        // A packet without a timestamp can't be placed in time. Only oversized ones are counted as
        // too long; exactly 65536 bytes still passes.
        if (!reader || packet->pts == AV_NOPTS_VALUE ||
            static_cast<size_t>(packet->size) > kMaxEventBytes) {
            if (reader && packet->size > 0 && static_cast<size_t>(packet->size) > kMaxEventBytes)
                ++out[reader->out].tooLong;
            av_packet_unref(packet.get());
            continue;
        }
        TextSubtitleStream& t = out[reader->out];
        const AVRational base = format->streams[reader->stream]->time_base;
        AVSubtitle sub{};
        int got = 0;
        if (avcodec_decode_subtitle2(reader->codec.get(), &sub, &got, packet.get()) >= 0 && got) {
            const int64_t start = Ms(packet->pts, base) + sub.start_display_time;
            int64_t end = packet->duration > 0 ? Ms(packet->pts + packet->duration, base)
                                               : start + sub.end_display_time;
            // A packet duration takes precedence. Without one, the display time counts from the
            // packet's timestamp, not from start: timestamp 1000, start offset 200 and end offset
            // 1500 give 1200 to 2500.
            if (sub.end_display_time > 0 && sub.end_display_time != UINT32_MAX &&
                packet->duration <= 0)
                end = Ms(packet->pts, base) + sub.end_display_time;
            for (unsigned k = 0; k < sub.num_rects; ++k) {
                const AVSubtitleRect* rect = sub.rects[k];
                if (rect->type != SUBTITLE_ASS || !rect->ass) continue;
                if (t.events.size() >= kMaxEvents) break;
                t.events.push_back({start, end, rect->ass});
            }
            // The rects belong to the caller after decoding; their text has already been copied
            // into the events.
            avsubtitle_free(&sub);
        }
        av_packet_unref(packet.get());
    }
    return true;
}

}  // namespace engine::video
