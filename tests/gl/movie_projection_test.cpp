// Every kind of 360 movie on the video sphere: six labelled cube faces are turned into each
// projection by ffmpeg's v360 filter, and the view in each direction must show the face that
// lies there, the right way up, with each eye seeing its own picture of a stereo movie.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/video/media_player.h"
#include "gl_test_support.h"

namespace gltest {
namespace {

using engine::Material;
using engine::MediaPlayer;
using engine::video::Projection;
using engine::video::StereoLayout;

constexpr int kFace = 128;
// Each face is painted inside a border that repeats its edge, and the filter is told so: it then
// never blends a face's edge with its neighbour in the strip, which would draw seams into the
// movie itself.
constexpr int kPad = 8;

// The faces in ffmpeg's c6x1 order: right, left, up, down, front, back.
const Pixel kRight{40, 40, 220}, kLeft{40, 200, 40}, kUp{235, 235, 235}, kDown{200, 40, 200},
    kFront{220, 40, 40}, kBack{220, 220, 40};
// The edge of each side face towards the sky, and the edges of the top and bottom faces towards
// the front: a face shown turned or mirrored puts them elsewhere.
const Pixel kSkyEdge{20, 20, 20}, kFrontEdge{240, 140, 20};
// The right eye's picture is the left eye's in negative.
Pixel Negative(Pixel p) {
    return {255 - p.r, 255 - p.g, 255 - p.b};
}

// Writes the six faces as one raw RGB picture, 6 x 128 by 128.
void WriteFaces(const std::string& path) {
    const Pixel faces[6] = {kRight, kLeft, kUp, kDown, kFront, kBack};
    std::vector<unsigned char> rgb;
    rgb.reserve(6 * kFace * kFace * 3);
    for (int y = 0; y < kFace; ++y) {
        // Down the face, 0..1 (the border repeats the edge).
        const float v = std::clamp((y - kPad + 0.5f) / (kFace - 2 * kPad), 0.0f, 1.0f);
        for (int x = 0; x < 6 * kFace; ++x) {
            const int face = x / kFace;
            Pixel c = faces[face];
            const bool side = face == 0 || face == 1 || face == 4 || face == 5;
            if (side && v < 0.25f) c = kSkyEdge;
            if (face == 2 && v >= 0.75f) c = kFrontEdge;  // the up face's front edge
            if (face == 3 && v < 0.25f) c = kFrontEdge;   // the down face's front edge
            rgb.push_back(static_cast<unsigned char>(c.r));
            rgb.push_back(static_cast<unsigned char>(c.g));
            rgb.push_back(static_cast<unsigned char>(c.b));
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

struct Case {
    const char* file;                // its name tags may tell the layout
    const char* v360;                // the filter's output options
    StereoLayout stereo;             // how the two eyes are packed into the movie
    std::optional<Projection> told;  // the user's word, for files that say nothing
    bool fullSphere;                 // false: behind the viewer stays dark
};

// Makes the movie: one eye's picture from the faces, and for a stereo movie the other eye's in
// negative beside it or below.
bool MakeMovie(const std::string& faces, const std::string& out, const Case& c) {
    std::string filter = std::string("[0]v360=input=c6x1:fin_pad=") + std::to_string(kPad) +
                         ":output=" + c.v360 + "[eye]";
    if (c.stereo != StereoLayout::Mono) {
        filter += std::string(";[eye]split[l][r0];[r0]negate[r];[l][r]") +
                  (c.stereo == StereoLayout::TopBottom ? "vstack" : "hstack") + "[eye]";
    }
    filter += ";[eye]format=yuv420p";
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s " +
                                std::to_string(6 * kFace) + "x" + std::to_string(kFace) + " -i '" +
                                faces + "' -filter_complex '" + filter +
                                "' -frames:v 1 -c:v libx264 -qp 0 '" + out + "'";
    return std::system(command.c_str()) == 0;
}

class MovieProjection : public SceneTest {};

TEST_F(MovieProjection, EachDirectionShowsItsFace) {
    if (std::system("ffmpeg -hide_banner -filters 2>/dev/null | grep -q v360") != 0) {
        GTEST_SKIP() << "this ffmpeg has no v360 filter";
    }
    sctest::TempDir dir;
    const std::string faces = dir / "faces.rgb";
    WriteFaces(faces);

    const Case cases[] = {
        {"pano.mp4", "e:w=512:h=256", StereoLayout::Mono, std::nullopt, true},
        {"pano_TB.mp4", "e:w=512:h=256", StereoLayout::TopBottom, std::nullopt, true},
        {"half_180.mp4", "he:w=256:h=256", StereoLayout::Mono, std::nullopt, false},
        {"half_180_TB.mp4", "he:w=256:h=256", StereoLayout::TopBottom, std::nullopt, false},
        {"half_180_SBS.mp4", "he:w=256:h=256", StereoLayout::SideBySide, std::nullopt, false},
        {"lens_fisheye200.mp4", "fisheye:h_fov=200:v_fov=200:w=256:h=256", StereoLayout::Mono,
         std::nullopt, false},
        {"lens_fisheye200_OU.mp4", "fisheye:h_fov=200:v_fov=200:w=256:h=256",
         StereoLayout::TopBottom, std::nullopt, false},
        {"lens_fisheye200_LR.mp4", "fisheye:h_fov=200:v_fov=200:w=256:h=256",
         StereoLayout::SideBySide, std::nullopt, false},
        {"camera_fisheye220.mp4", "dfisheye:h_fov=220:v_fov=220:w=512:h=256", StereoLayout::Mono,
         std::nullopt, true},
        {"camera_fisheye220_TB.mp4", "dfisheye:h_fov=220:v_fov=220:w=512:h=256",
         StereoLayout::TopBottom, std::nullopt, true},
        {"camera_fisheye220_SBS.mp4", "dfisheye:h_fov=220:v_fov=220:w=512:h=256",
         StereoLayout::SideBySide, std::nullopt, true},
        {"cube.mp4", "c3x2:w=384:h=256", StereoLayout::Mono, Projection::Cubemap3x2, true},
        {"cube_TB.mp4", "c3x2:w=384:h=256", StereoLayout::TopBottom, Projection::Cubemap3x2, true},
        {"cube_SBS.mp4", "c3x2:w=384:h=256", StereoLayout::SideBySide, Projection::Cubemap3x2,
         true},
        {"row.mp4", "c6x1:w=768:h=128", StereoLayout::Mono, Projection::Cubemap6x1, true},
        {"row_TB.mp4", "c6x1:w=768:h=128", StereoLayout::TopBottom, Projection::Cubemap6x1, true},
        {"row_SBS.mp4", "c6x1:w=768:h=128", StereoLayout::SideBySide, Projection::Cubemap6x1, true},
        {"site_EAC.mp4", "eac:w=384:h=256", StereoLayout::Mono, std::nullopt, true},
        {"site_EAC_TB.mp4", "eac:w=384:h=256", StereoLayout::TopBottom, std::nullopt, true},
        {"site_EAC_SBS.mp4", "eac:w=384:h=256", StereoLayout::SideBySide, std::nullopt, true},
    };
    struct View {
        const char* name;
        float pitch, yaw;
        Pixel want;
        bool behind;     // not shown by a half-sphere movie
        bool stereoToo;  // also looked at in stereo movies (the mono one checks the rest)
    };
    const View views[] = {
        {"front", 0, 0, kFront, false, true},
        {"right", 0, 60, kRight, false, false},
        {"left", 0, 300, kLeft, false, false},
        {"back", 0, 180, kBack, true, true},
        {"up", -85, 0, kUp, false, true},
        {"down", 85, 0, kDown, false, false},
        {"front, above the middle", -35, 0, kSkyEdge, false, true},
        {"front, below the middle", 30, 0, kFront, false, false},
        {"up, towards the front", -60, 0, kFrontEdge, false, true},
        {"up, towards the back", -60, 180, kUp, true, false},
        {"down, towards the front", 60, 0, kFrontEdge, false, false},
        {"back, above the middle", -35, 180, kSkyEdge, true, false},
        {"right, above the middle", -35, 60, kSkyEdge, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir / c.file;
        ASSERT_TRUE(MakeMovie(faces, path, c));
        auto mat = Material::Create(Services::ShaderNames::kVideoSphere);
        engine::MeshRenderer* sphere =
            Mesh("Sphere", engine::Mesh::Sphere(20, 64, 32, true), {0, 0, 0}, mat);
        auto* player = world->CreateObject("Movie")->AddComponent<MediaPlayer>();
        player->BindPicture(mat);
        engine::video::LayoutOverrides told;
        told.projection = c.told;
        player->setLayoutOverrides(told);
        player->OpenMedia(path, false);
        ASSERT_TRUE(StepUntil([&] { return player->picture() != nullptr; }, 5));
        Frames(1);
        EXPECT_EQ(player->layout().layout.stereo, c.stereo) << player->layout().Describe();

        for (const View& v : views) {
            if (c.stereo != StereoLayout::Mono && !v.stereoToo) continue;
            camera->transform().setRotation(engine::Euler(v.pitch, v.yaw, 0));
            Draw();
            const Pixel want = v.behind && !c.fullSphere ? Pixel{0, 0, 0} : v.want;
            const Pixel got = At(kWidth / 2, kHeight / 2);
            EXPECT_TRUE(Near(got, want, 30))
                << v.name << ": " << got.r << ", " << got.g << ", " << got.b;
        }
        if (c.stereo != StereoLayout::Mono) {
            camera->transform().setRotation(engine::Euler(0, 60, 0));
            engine::RenderOutput out;
            out.stereo = true;
            out.eyeTextureScale = 1;
            Draw(out);
            const engine::ViewerParams& vp = out.viewer;
            const int lensLeft = static_cast<int>(
                (vp.screenWidth * 0.5f - vp.interLensDistance * 0.5f) / vp.screenWidth * kWidth);
            const int lensRight = static_cast<int>(
                (vp.screenWidth * 0.5f + vp.interLensDistance * 0.5f) / vp.screenWidth * kWidth);
            const Pixel left = At(lensLeft, kHeight / 2), right = At(lensRight, kHeight / 2);
            EXPECT_TRUE(Near(left, kRight, 30))
                << "left eye: " << left.r << ", " << left.g << ", " << left.b;
            EXPECT_TRUE(Near(right, Negative(kRight), 30))
                << "right eye: " << right.r << ", " << right.g << ", " << right.b;
        }
        world->Destroy(&player->gameObject());
        world->Destroy(&sphere->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace gltest
