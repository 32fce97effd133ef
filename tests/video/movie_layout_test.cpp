// Which projection and stereo layout a movie gets: its spherical metadata first, then its name's
// tags, then its frame's shape, the user's word above all; bad metadata is skipped with one
// warning naming the file. The last tests read the metadata from real files the muxer wrote.
#include "engine/video/movie_layout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/video/media_module_loader.h"
#include "engine/video/video_decoder.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

namespace {

using engine::video::DecideLayout;
using engine::video::LayoutOverrides;
using engine::video::Projection;
using engine::video::SphericalMetadata;
using engine::video::StereoLayout;
using engine::video::VideoInfo;
using Kind = SphericalMetadata::Kind;

// Bounds count inwards from an edge, so a quarter off the left and a quarter off the right leave
// half the width, 180 degrees. Sums can pass 32 bits: three quarters plus two quarters is 5 *
// 2^30, which wraps to 2^30 and would look like a harmless quarter.
constexpr uint32_t kQuarter = 1u << 30;  // a quarter of the picture, as a fraction of 2^32

// Sets the size and leaves the rest at its defaults, so a row built from this alone carries no
// metadata and must be decided by the name, the shape or the options.
VideoInfo Frame(int w, int h) {
    VideoInfo info;
    info.width = w;
    info.height = h;
    return info;
}

// Takes and returns the info by value so that calls nest inside a table row, as in
// WithStereo(WithSphere(Frame(...))). Top and bottom bounds stay at their defaults.
VideoInfo WithSphere(VideoInfo info, Kind kind, uint32_t left = 0, uint32_t right = 0,
                     double yaw = 0) {
    info.sphere.kind = kind;
    info.sphere.boundLeft = left;
    info.sphere.boundRight = right;
    info.sphere.yawDegrees = yaw;
    // The flag stays false for cubemaps, yet the sound cubemap rows expect the metadata to decide,
    // so the decision has to follow the kind and not this flag.
    info.spherical = kind == Kind::Equirect || kind == Kind::EquirectTile;
    return info;
}

// The flag goes with the value: it tells a layout stated by the file from a default one, and the
// rows that expect "the stereo metadata" are built through here.
VideoInfo WithStereo(VideoInfo info, StereoLayout s) {
    info.stereoTagged = true;
    info.stereo = s;
    return info;
}

// Rows are filled by position, so a new field in the middle shifts the values after it. The last
// two have defaults and can be left out, but a row that gives a yaw must spell out the field of
// view first.
struct Case {
    const char* file;
    VideoInfo info;
    LayoutOverrides told;
    // When the shape decides, known stereo splits the frame first. A plain 4096x2048 frame is one
    // 2:1 picture, Equirect360; tagged _SBS it is 2048x2048 for each eye, and a square eye means
    // Equirect180.
    Projection projection;
    // With no tag the shape may show two pictures: 3840x3840 is two 2:1 pictures stacked,
    // 8192x2048 two side by side, 1920x2160 two 16:9 ones stacked. Ratio alone is not enough,
    // since 1080x1080 is expected to stay flat and mono.
    StereoLayout stereo;
    const char* projectionRule;  // the start of the rule that decided the projection
    const char* stereoRule;
    // True where a source is present but refused: a yaw of 1000 degrees, bounds that overlap or
    // sit on a cubemap, a cubemap whose frame is 1000x700, or a fisheye tag with 0 or 1000
    // degrees. The projection must then come from a later rule.
    bool warns;
    // Also the value expected when no rule gives an angle, as for a bare _FISHEYE tag; _fisheye200
    // must yield 200 and the options 210.
    float fov = 180;
    float yaw = 0;
};

TEST(MovieLayout, TheFirstRuleThatKnowsDecides) {
    const LayoutOverrides none;
    // Sets projection and angle but no stereo, so its row also shows that the rules run separately
    // for the two: the options decide the projection while _TB still decides the stereo.
    LayoutOverrides fisheye;
    fisheye.projection = Projection::Fisheye;
    fisheye.fovDegrees = 210;
    // Overrides stereo alone. Its row has a 4096x2048 frame tagged top-bottom, and the projection
    // must follow the overriding layout: two 2048x2048 halves, so Equirect180.
    LayoutOverrides sideBySide;
    sideBySide.stereo = StereoLayout::SideBySide;
    LayoutOverrides cube;
    cube.projection = Projection::Cubemap3x2;

    // Groups follow the order of precedence, and several rows set two sources against each other
    // to prove it. Stereo can also change what a projection tag means: 3840x1920 holds two
    // 1920x1920 squares, which _fisheye200 alone makes one DualFisheye view, while _fisheye with
    // _SBS makes them one Fisheye picture per eye.
    const Case cases[] = {
        // Metadata.
        {"a.mp4", WithSphere(Frame(4096, 2048), Kind::Equirect), none, Projection::Equirect360,
         StereoLayout::Mono, "the spherical metadata", "the frame's shape", false},
        {"a.mp4",
         WithStereo(WithSphere(Frame(4096, 2048), Kind::EquirectTile, kQuarter, kQuarter),
                    StereoLayout::SideBySide),
         none, Projection::Equirect180, StereoLayout::SideBySide, "the spherical metadata",
         "the stereo metadata", false},
        {"a_TB.mp4", WithSphere(Frame(1536, 2048), Kind::Cubemap), none, Projection::Cubemap3x2,
         StereoLayout::TopBottom, "the spherical metadata", "the name tag _TB", false},
        {"a.mp4", WithSphere(Frame(1536, 2048), Kind::Cubemap), none, Projection::Cubemap3x2,
         StereoLayout::TopBottom, "the spherical metadata", "the frame's shape", false},
        {"a.mp4", WithSphere(Frame(6144, 1024), Kind::Cubemap), none, Projection::Cubemap6x1,
         StereoLayout::Mono, "the spherical metadata", "the frame's shape", false},
        {"a.mp4", WithSphere(Frame(4096, 2048), Kind::Equirect, 0, 0, -90), none,
         Projection::Equirect360, StereoLayout::Mono, "the spherical metadata", "the frame's shape",
         false, 180, -90},
        // Matroska's stereo mode alone: the projection comes from the shape.
        {"a.mkv", WithStereo(Frame(4096, 4096), StereoLayout::TopBottom), none,
         Projection::Equirect360, StereoLayout::TopBottom, "the frame's shape",
         "the stereo metadata", false},
        // Metadata beats name tags.
        {"a_180_SBS.mp4",
         WithStereo(WithSphere(Frame(4096, 4096), Kind::Equirect), StereoLayout::TopBottom), none,
         Projection::Equirect360, StereoLayout::TopBottom, "the spherical metadata",
         "the stereo metadata", false},
        // Bad metadata: one warning, and the next rule decides.
        {"a_180.mp4", WithSphere(Frame(2048, 2048), Kind::Unreadable), none,
         Projection::Equirect180, StereoLayout::Mono, "the name tag _180", "the frame's shape",
         true},
        {"a.mp4", WithSphere(Frame(1536, 1024), Kind::Cubemap, kQuarter, kQuarter), none,
         Projection::Cubemap3x2, StereoLayout::Mono, "the frame's shape", "the frame's shape",
         true},
        {"a.mp4", WithSphere(Frame(4096, 2048), Kind::EquirectTile, 3 * kQuarter, 2 * kQuarter),
         none, Projection::Equirect360, StereoLayout::Mono, "the frame's shape",
         "the frame's shape", true},
        {"a.mp4", WithSphere(Frame(4096, 2048), Kind::Equirect, 0, 0, 1000), none,
         Projection::Equirect360, StereoLayout::Mono, "the frame's shape", "the frame's shape",
         true},
        {"a.mp4", WithSphere(Frame(1000, 700), Kind::Cubemap), none, Projection::Flat,
         StereoLayout::Mono, "the frame's shape", "the frame's shape", true},
        {"a.mp4", WithSphere(Frame(4096, 2048), Kind::Other), none, Projection::Equirect360,
         StereoLayout::Mono, "the frame's shape", "the frame's shape", true},
        // Name tags, any case, with their field of view.
        {"Trip_180_3dh.mp4", Frame(4096, 2048), none, Projection::Equirect180,
         StereoLayout::SideBySide, "the name tag _180", "the name tag _3dh", false},
        {"trip_ou.mov", Frame(4096, 4096), none, Projection::Equirect360, StereoLayout::TopBottom,
         "the frame's shape", "the name tag _ou", false},
        {"trip_lr_360.mp4", Frame(4096, 1024), none, Projection::Equirect360,
         StereoLayout::SideBySide, "the name tag _360", "the name tag _lr", false},
        {"trip_EAC.mp4", Frame(3072, 2048), none, Projection::EquiAngularCubemap,
         StereoLayout::Mono, "the name tag _EAC", "the frame's shape", false},
        {"trip_eac_3dv.webm", Frame(3072, 4096), none, Projection::EquiAngularCubemap,
         StereoLayout::TopBottom, "the name tag _eac", "the name tag _3dv", false},
        {"cam_FISHEYE.mp4", Frame(2048, 2048), none, Projection::Fisheye, StereoLayout::Mono,
         "the name tag _FISHEYE", "the frame's shape", false},
        {"cam_fisheye200.mp4", Frame(3840, 1920), none, Projection::DualFisheye, StereoLayout::Mono,
         "the name tag _fisheye200", "the frame's shape", false, 200},
        {"cam_fisheye_SBS.mp4", Frame(3840, 1920), none, Projection::Fisheye,
         StereoLayout::SideBySide, "the name tag _fisheye", "the name tag _SBS", false},
        {"cam_fisheye1000.mp4", Frame(3840, 1920), none, Projection::Equirect360,
         StereoLayout::Mono, "the frame's shape", "the frame's shape", true},
        {"cam_fisheye0.mp4", Frame(2000, 1000), none, Projection::Equirect360, StereoLayout::Mono,
         "the frame's shape", "the frame's shape", true},
        // A word inside a longer one is no tag.
        {"sbsdemo_tbc.mp4", Frame(1920, 1080), none, Projection::Flat, StereoLayout::Mono,
         "the frame's shape", "the frame's shape", false},
        // The frame's shape.
        {"a.mp4", Frame(4096, 2048), none, Projection::Equirect360, StereoLayout::Mono,
         "the frame's shape", "the frame's shape", false},
        {"a.mp4", Frame(3840, 3840), none, Projection::Equirect360, StereoLayout::TopBottom,
         "the frame's shape", "the frame's shape", false},
        {"a.mp4", Frame(1080, 1080), none, Projection::Flat, StereoLayout::Mono,
         "the frame's shape", "the frame's shape", false},
        {"a.mp4", Frame(8192, 2048), none, Projection::Equirect360, StereoLayout::SideBySide,
         "the frame's shape", "the frame's shape", false},
        {"a.mp4", Frame(1536, 1024), none, Projection::Cubemap3x2, StereoLayout::Mono,
         "the frame's shape", "the frame's shape", false},
        {"a.mp4", Frame(720, 480), none, Projection::Flat, StereoLayout::Mono, "the frame's shape",
         "the frame's shape", false},
        {"a.mp4", Frame(6144, 1024), none, Projection::Cubemap6x1, StereoLayout::Mono,
         "the frame's shape", "the frame's shape", false},
        {"film.mp4", Frame(3840, 1080), none, Projection::Flat, StereoLayout::SideBySide,
         "the frame's shape", "the frame's shape", false},
        {"film.mp4", Frame(1920, 2160), none, Projection::Flat, StereoLayout::TopBottom,
         "the frame's shape", "the frame's shape", false},
        {"film_SBS.mp4", Frame(1920, 1080), none, Projection::Flat, StereoLayout::SideBySide,
         "the frame's shape", "the name tag _SBS", false},
        {"a_SBS.mp4", Frame(4096, 2048), none, Projection::Equirect180, StereoLayout::SideBySide,
         "the frame's shape", "the name tag _SBS", false},
        // The user's word beats all.
        {"a_180_TB.mp4", WithSphere(Frame(4096, 2048), Kind::Equirect), fisheye,
         Projection::Fisheye, StereoLayout::TopBottom, "the options", "the name tag _TB", false,
         210},
        {"a_TB.mp4", WithStereo(Frame(4096, 2048), StereoLayout::TopBottom), sideBySide,
         Projection::Equirect180, StereoLayout::SideBySide, "the frame's shape", "the options",
         false},
        {"a.mp4", Frame(300, 200), cube, Projection::Cubemap3x2, StereoLayout::Mono, "the options",
         "the frame's shape", false},
    };
    for (const Case& c : cases) {
        const auto d = DecideLayout(c.file, c.info, c.told);
        // Many rows share the name a.mp4, so the frame size and the decision's own description are
        // needed to tell which row failed.
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.info.width) + "x" +
                     std::to_string(c.info.height) + ": " + d.Describe());
        EXPECT_EQ(d.layout.projection, c.projection);
        EXPECT_EQ(d.layout.stereo, c.stereo);
        // Compared by prefix because a rule's text can go on with details, such as the size in
        // "the frame's shape (128x64)".
        EXPECT_TRUE(d.projectionRule.starts_with(c.projectionRule)) << d.projectionRule;
        EXPECT_TRUE(d.stereoRule.starts_with(c.stereoRule)) << d.stereoRule;
        // An assertion that stops the test, because warnings[0] is read next and would be out of
        // range on an empty list.
        ASSERT_EQ(d.warnings.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_NE(d.warnings[0].find(c.file), std::string::npos) << d.warnings[0];
        }
        EXPECT_EQ(d.layout.fovDegrees, c.fov);
        EXPECT_EQ(d.layout.yawDegrees, c.yaw);
    }
}

TEST(MovieLayout, TheDescriptionNamesTheRules) {
    // By shape alone 4096x2048 would be a mono Equirect360, so both halves of the expected text
    // can come only from the name tags. The folder in the path must not disturb them.
    const auto d = DecideLayout("/m/trip_180_SBS.mp4", Frame(4096, 2048));
    EXPECT_EQ(d.Describe(),
              "equirect180, side-by-side (projection from the name tag _180; stereo from the name "
              "tag _SBS)");
}

// The muxer writes the spherical video boxes; the movie module reads them back.
TEST(MovieLayout, TheModuleReadsTheBoxesOfRealFiles) {
    sctest::TempDir dir;
    struct FileCase {
        const char* name;
        int w, h;
        demo::StereoMode stereo;
        // The last number is the yaw: the 45 written for turned.mp4 must come back as a yaw of 45
        // degrees.
        demo::SphericalBox box;
        Projection projection;
        StereoLayout layout;
        float yaw;
    };
    using BoxKind = demo::SphericalBox::Kind;
    // plain.mp4 tells metadata from shape: 128x64 side by side would be Equirect180 by its 64x64
    // halves, but the default box must give Equirect360. In half.mp4 two quarter bounds leave half
    // the width, hence Equirect180.
    const FileCase cases[] = {
        {"plain.mp4",
         128,
         64,
         demo::StereoMode::SideBySide,
         {},
         Projection::Equirect360,
         StereoLayout::SideBySide,
         0},
        {"half.mp4",
         128,
         64,
         demo::StereoMode::SideBySide,
         {BoxKind::Equirect, kQuarter, 0, kQuarter, 0, 0},
         Projection::Equirect180,
         StereoLayout::SideBySide,
         0},
        {"cube.mp4",
         96,
         64,
         demo::StereoMode::Mono,
         {BoxKind::Cubemap, 0, 0, 0, 0, 0},
         Projection::Cubemap3x2,
         StereoLayout::Mono,
         0},
        {"turned.mp4",
         128,
         64,
         demo::StereoMode::Mono,
         {BoxKind::Equirect, 0, 0, 0, 0, 45},
         Projection::Equirect360,
         StereoLayout::Mono,
         45},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        demo::MovieSettings settings{c.w, c.h, 20, 2, true, c.stereo};
        settings.sphere = c.box;
        std::string error;
        // The painting callback does nothing, since the pictures' content plays no part here.
        ASSERT_TRUE(demo::EncodeMovie(
            path, settings, [](int, demo::Image&) {}, error))
            << error;
        engine::video::VideoDecoder decoder;
        decoder.Open(path);
        std::optional<VideoInfo> info;
        // Opening goes on while the test waits, so it polls for the Opened event that carries the
        // info. The count bounds the wait to about 10 s, so a file that fails to open fails the
        // test instead of hanging it.
        for (int i = 0; i < 100 && !info; ++i) {
            decoder.WaitForPicture(std::chrono::milliseconds(100));
            while (auto e = decoder.PollEvent()) {
                if (e->type == engine::video::DecoderEventType::Opened) info = e->info;
            }
        }
        // Must stop the test here: without an Opened event the optional is empty and must not be
        // dereferenced below.
        ASSERT_TRUE(info.has_value());
        const auto d = DecideLayout(path, *info);
        EXPECT_EQ(d.layout.projection, c.projection) << d.Describe();
        EXPECT_EQ(d.layout.stereo, c.layout) << d.Describe();
        EXPECT_EQ(d.layout.yawDegrees, c.yaw);
        // Checked in full, because the right layout could also come from the shape: 96x64 is a 3x2
        // grid of 32x32 cells even without its box.
        EXPECT_EQ(d.projectionRule, "the spherical metadata");
        EXPECT_TRUE(d.warnings.empty());
    }
}

}  // namespace

namespace {

// Box fields in the muxed bytes, big-endian.
void PutU32(std::string& bytes, size_t at, uint32_t v) {
    // Shifts of 24, 16, 8 and 0 put the highest byte first, so 0xC0000000 becomes C0 00 00 00. It
    // overwrites in place, which keeps box sizes and file offsets valid; the caller must make sure
    // four bytes exist at the position.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// Opens the file and polls until a picture is ready, an event other than Opened arrives, or 100
// waits have passed. The result is empty if Opened was not seen, and pictured tells separately
// whether a picture could be fetched.
std::optional<VideoInfo> OpenInfo(const std::string& path, bool& pictured) {
    engine::video::VideoDecoder decoder;
    decoder.Open(path);
    std::optional<VideoInfo> info;
    pictured = false;
    for (int i = 0; i < 100 && !pictured; ++i) {
        decoder.WaitForPicture(std::chrono::milliseconds(100));
        while (auto e = decoder.PollEvent()) {
            if (e->type == engine::video::DecoderEventType::Opened) info = e->info;
            if (e->type != engine::video::DecoderEventType::Opened) {
                // The end of a short file may come in the same poll as its pictures.
                pictured = decoder.Front() != nullptr;
                return info;
            }
        }
        pictured = decoder.Front() != nullptr;
    }
    return info;
}

// Boxes written by hand into a muxed file: bounds past the frame (for which the demuxer would
// refuse the whole file) and a projection nobody knows. The movie still plays, laid out by the
// next rule.
TEST(MovieLayout, BrokenBoxesInARealFileFallToTheNextRule) {
    sctest::TempDir dir;
    const std::string made = dir / "made.mp4";
    demo::MovieSettings settings{128, 64, 20, 2, true, demo::StereoMode::Mono};
    // The intact box would give Equirect180, while the 128x64 shape gives Equirect360. The
    // expected result therefore shows that the damaged box was really passed over.
    settings.sphere = {demo::SphericalBox::Kind::Equirect, kQuarter, 0, kQuarter, 0, 0};
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(
        made, settings, [](int, demo::Image&) {}, error))
        << error;
    std::string bytes;
    {
        // Binary mode keeps the bytes unchanged, so offsets found in the string match those in the
        // file.
        std::ifstream in(made, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Finds the box's four-letter type, not its start: the size field lies in the four bytes
    // before it. Offsets below count from the type.
    const size_t equi = bytes.find("equi");
    ASSERT_NE(equi, std::string::npos);
    struct Patch {
        const char* name;
        // Edits must keep the length. Both do: one overwrites eight bytes, the other swaps four
        // letters for four, so the sizes of the enclosing boxes still hold.
        std::function<void(std::string&)> apply;
        bool warns;  // FFmpeg drops a box of an unknown projection before the player sees it
    };
    const Patch patches[] = {
        {"bounds_past_the_frame.mp4",
         [&](std::string& b) {
             // From the type, 4 bytes of type, 4 of version and flags, and 4 each for top and
             // bottom put left at 16 and right at 20. Together the bounds cut 1.5 frame widths; in
             // 32 bits their sum would wrap to 0x80000000, a plausible half.
             PutU32(b, equi + 16, 0xC0000000u);  // left: three quarters
             PutU32(b, equi + 20, 0xC0000000u);  // right: three quarters
         },
         true},
        {"unknown_projection.mp4", [&](std::string& b) { b.replace(equi, 4, "qqqq"); }, false},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        // A fresh copy for each patch, so that the first damage does not carry over into the
        // second file.
        std::string broken = bytes;
        p.apply(broken);
        const std::string path = dir / p.name;
        // The stream is a temporary, destroyed at the end of this statement, which flushes and
        // closes the file before the decoder opens it.
        std::ofstream(path, std::ios::binary)
            .write(broken.data(), static_cast<std::streamsize>(broken.size()));
        bool pictured = false;
        auto info = OpenInfo(path, pictured);
        ASSERT_TRUE(info.has_value());
        // Broken metadata must cost the movie its layout hint and nothing more: a picture still
        // has to arrive.
        EXPECT_TRUE(pictured);
        const auto d = DecideLayout(path, *info);
        EXPECT_EQ(d.layout.projection, Projection::Equirect360) << d.Describe();
        EXPECT_EQ(d.projectionRule, "the frame's shape (128x64)");
        // The two patches fail differently: the bad bounds reach DecideLayout and earn a warning,
        // while the unknown type leaves it nothing to warn about.
        ASSERT_EQ(d.warnings.size(), p.warns ? 1u : 0u);
        if (p.warns) {
            EXPECT_NE(d.warnings[0].find(path), std::string::npos) << d.warnings[0];
        }
    }
}

}  // namespace
