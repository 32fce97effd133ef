/*
 * Opens a movie with FFmpeg's libraries, records the properties of its video stream and decodes
 * that stream from start to end. ProbeMovie fills one MovieProbe in steps: container, stream
 * parameters, side data, then DecodeFrames, which turns each picture into packed RGB through
 * ToRgb. Failures before a video stream is found are reported in the error text. Later decoding
 * trouble shows only as fewer or no decoded frames. ColourAt then reads the stored first picture
 * and needs no FFmpeg state.
 */
#include "movie_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/spherical.h>
#include <libavutil/stereo3d.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace servertest {
namespace {

// Converts the pixel format at unchanged size. Rows are packed without padding, which ColourAt's
// index arithmetic relies on. An empty result means no scaler could be made for the format.
std::vector<std::uint8_t> ToRgb(const AVFrame* frame) {
    std::vector<std::uint8_t> rgb;
    SwsContext* scaler = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return rgb;
    rgb.resize(static_cast<std::size_t>(frame->width) * frame->height * 3);
    std::uint8_t* target[1] = {rgb.data()};
    const int stride[1] = {frame->width * 3};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
    sws_freeContext(scaler);
    return rgb;
}

void DecodeFrames(AVFormatContext* format, int streamIndex, MovieProbe& probe) {
    const AVCodecParameters* parameters = format->streams[streamIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) return;
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // One packet may yield no picture or several, so this takes frames until the decoder wants
    // more input or has ended.
    auto receive = [&] {
        while (avcodec_receive_frame(context, frame) >= 0) {
            std::vector<std::uint8_t> rgb = ToRgb(frame);
            // The first picture is copied because the same buffer is then moved into lastFrame; a
            // one-frame movie has both equal.
            if (probe.decodedFrames++ == 0) probe.firstFrame = rgb;
            probe.lastFrame = std::move(rgb);
        }
    };
    if (avcodec_parameters_to_context(context, parameters) >= 0 &&
        avcodec_open2(context, decoder, nullptr) >= 0) {
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == streamIndex && avcodec_send_packet(context, packet) >= 0) {
                receive();
            }
            av_packet_unref(packet);
        }
        // A null packet starts draining: pictures the decoder still holds back, for reordering for
        // example, come out now. Without it lastFrame could be too early and the count too low.
        if (avcodec_send_packet(context, nullptr) >= 0) receive();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
}

}  // namespace

std::uint32_t MovieProbe::ColourAt(double longitude, double latitude) const {
    // With a 400 by 200 picture, longitude 0 and latitude 0 give x 200 and y 100. Longitude 180
    // gives x 400, one past the edge, which the clamp below turns into 399.
    int x = static_cast<int>((longitude + 180.0) / 360.0 * width);
    int y = static_cast<int>((90.0 - latitude) / 180.0 * height);
    x = std::min(std::max(x, 0), width - 1);
    y = std::min(std::max(y, 0), height - 1);
    std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    // Without a decoded picture the answer is 0, the same value as a black pixel.
    if (at + 2 >= firstFrame.size()) return 0;
    return (std::uint32_t{firstFrame[at]} << 16) | (std::uint32_t{firstFrame[at + 1]} << 8) |
           firstFrame[at + 2];
}

MovieProbe ProbeMovie(const std::filesystem::path& file) {
    MovieProbe probe;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
        probe.error = "cannot open " + file.string();
        return probe;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        probe.error = "no stream information in " + file.string();
        avformat_close_input(&format);
        return probe;
    }
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        probe.error = "no video stream in " + file.string();
        avformat_close_input(&format);
        return probe;
    }
    probe.opened = true;
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    probe.codec = avcodec_get_name(parameters->codec_id);
    probe.width = parameters->width;
    size_t sideSize = 0;
    // The side data belongs to the stream, so it is read before the input is closed. A stream
    // without it leaves the flag false.
    if (auto* map = reinterpret_cast<const AVSphericalMapping*>(
            av_stream_get_side_data(format->streams[stream], AV_PKT_DATA_SPHERICAL, &sideSize))) {
        probe.equirectangular = map->projection == AV_SPHERICAL_EQUIRECTANGULAR;
    }
    if (auto* s3d = reinterpret_cast<const AVStereo3D*>(
            av_stream_get_side_data(format->streams[stream], AV_PKT_DATA_STEREO3D, &sideSize))) {
        probe.topBottom = s3d->type == AV_STEREO3D_TOPBOTTOM;
    }
    probe.height = parameters->height;
    // An unknown duration is a negative marker value in FFmpeg, so seconds then stays 0.
    if (format->duration > 0) probe.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    DecodeFrames(format, stream, probe);
    avformat_close_input(&format);
    return probe;
}

}  // namespace servertest
