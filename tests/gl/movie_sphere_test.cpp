// A real movie on the video sphere: the movie player's planes go up as textures and the sphere,
// seen from its centre, shows the picture's front, sides, back and top where they belong.
#include <optional>

#include "app/art/app_shaders.h"
#include "engine/core/game_object.h"
#include "engine/video/media_player.h"
#include "gl_test_support.h"
#include "tools/movie_encoder.h"

namespace gltest {
namespace {

using engine::Material;
using engine::MediaPlayer;

// An equirectangular picture in four quarters around the viewer (front red, right blue, back
// yellow, left green) with a white band along the top.
void PaintQuarters(int /*index*/, demo::Image& frame) {
    // The picture's middle column, u = 0.5, is straight ahead. Red, blue and green each fill one
    // unbroken quarter, while yellow takes what is left at both ends, u below 0.125 and from 0.875
    // up, which meet behind the viewer.
    const int w = frame.width(), h = frame.height();
    for (int x = 0; x < w; ++x) {
        // Half a pixel is added to take the column's centre: in a 512 wide frame column 191 gives
        // 0.374 and is green, column 192 gives 0.376 and is red.
        float u = (x + 0.5f) / static_cast<float>(w);
        demo::Rgb c = u >= 0.375f && u < 0.625f   ? demo::Rgb{230, 30, 30}
                      : u >= 0.625f && u < 0.875f ? demo::Rgb{30, 30, 230}
                      : u >= 0.125f && u < 0.375f ? demo::Rgb{30, 200, 30}
                                                  : demo::Rgb{230, 220, 30};
        frame.FillRect(x, 0, 1, h, c);
    }
    // Painted last, since it covers the tops of the quarters. An eighth of the height is 22.5 of
    // the 180 degrees from top to bottom, so the view 80 degrees up falls well inside it.
    frame.FillRect(0, 0, w, h / 8, {240, 240, 240});
}

class MovieSphere : public SceneTest {};

TEST_F(MovieSphere, ThePictureWrapsAroundTheViewer) {
    sctest::TempDir dir;
    const std::string path = dir / "quarters.mp4";
    std::string error;
    // The painter ignores the frame index, so the checks don't depend on which frame is showing.
    ASSERT_TRUE(demo::EncodeMovie(path, demo::MovieSettings{512, 256, 20, 4}, PaintQuarters, error))
        << error;

    auto mat = Material::Create(Services::ShaderNames::kVideoSphere);
    Mesh("Sphere", engine::Mesh::Sphere(20, 64, 32, true), {0, 0, 0}, mat);
    auto* player = world->CreateObject("Movie")->AddComponent<MediaPlayer>();
    player->BindPicture(mat);
    player->OpenMedia(path, false);
    ASSERT_TRUE(StepUntil([&] { return player->picture() != nullptr; }, 2));
    Frames(1);  // the upload of the first picture

    struct View {
        const char* name;
        float yaw, pitch;
        Pixel want;
    };
    // Each yaw points at the middle of a quarter: 90 degrees is u = 0.5 + 90/360 = 0.75, halfway
    // through blue. At 180 the view looks at the seam where the picture's two ends join, yellow on
    // both sides.
    const View views[] = {
        {"front", 0, 0, {230, 30, 30}},   {"right", 90, 0, {30, 30, 230}},
        {"back", 180, 0, {230, 220, 30}}, {"left", 270, 0, {30, 200, 30}},
        {"up", 0, -80, {240, 240, 240}},
    };
    for (const View& v : views) {
        // Pitch goes first here, though the table lists yaw first; a negative pitch looks up.
        camera->transform().setRotation(engine::Euler(v.pitch, v.yaw, 0));
        Draw();
        Pixel got = At(kWidth / 2, kHeight / 2);
        // The tolerance leaves room for colour shifts from video coding, yet stays far below the
        // gap between quarters: red and yellow differ by 190 in green.
        EXPECT_TRUE(Near(got, v.want, 24))
            << v.name << ": " << got.r << ", " << got.g << ", " << got.b;
    }
}

TEST_F(MovieSphere, EachEyeSeesItsHalfOfAStereoMovie) {
    sctest::TempDir dir;
    struct Case {
        const char* name;
        demo::StereoMode mode;
        bool metadata;
        std::optional<engine::video::StereoLayout> override;
    };
    // Left eye's picture red, right eye's blue: on top and below, or left and right.
    const Case cases[] = {
        {"top-bottom with metadata", demo::StereoMode::TopBottom, true, std::nullopt},
        {"side-by-side without metadata, told", demo::StereoMode::Mono, false,
         engine::video::StereoLayout::SideBySide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This holds only while each override in the table is SideBySide; a case overriding to
        // another layout would need its own painting.
        const bool sideBySide = c.override.has_value();
        const std::string path = dir / (std::string(sideBySide ? "sbs" : "tb") + ".mp4");
        demo::MovieSettings settings{512, 512, 20, 2, c.metadata, c.mode};
        std::string error;
        ASSERT_TRUE(demo::EncodeMovie(
            path, settings,
            [sideBySide](int, demo::Image& f) {
                if (sideBySide) {
                    f.FillRect(0, 0, f.width() / 2, f.height(), {230, 30, 30});
                    f.FillRect(f.width() / 2, 0, f.width() / 2, f.height(), {30, 30, 230});
                } else {
                    f.FillRect(0, 0, f.width(), f.height() / 2, {230, 30, 30});
                    f.FillRect(0, f.height() / 2, f.width(), f.height() / 2, {30, 30, 230});
                }
            },
            error))
            << error;
        auto mat = Material::Create(Services::ShaderNames::kVideoSphere);
        engine::MeshRenderer* sphere =
            Mesh("Sphere", engine::Mesh::Sphere(20, 64, 32, true), {0, 0, 0}, mat);
        auto* player = world->CreateObject("Movie")->AddComponent<MediaPlayer>();
        player->BindPicture(mat);
        // Empty for the first case, whose layout has to come from the file's metadata.
        player->setLayoutOverride(c.override);
        player->OpenMedia(path, false);
        ASSERT_TRUE(StepUntil([&] { return player->picture() != nullptr; }, 2));
        Frames(1);
        camera->transform().setRotation(engine::Euler(0, 0, 0));

        Draw();  // mono: the left eye's picture
        EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {230, 30, 30}, 24));
        engine::RenderOutput out;
        out.stereo = true;
        out.eyeTextureScale = 1;
        Draw(out);
        const engine::ViewerParams& v = out.viewer;
        // A lens centre lies half the lens distance from the screen's middle. On a 0.110 m screen
        // with lenses 0.064 m apart, the left one is at 0.023 / 0.110, about 0.21 of the width,
        // and the right one at about 0.79.
        int lensLeft = static_cast<int>((v.screenWidth * 0.5f - v.interLensDistance * 0.5f) /
                                        v.screenWidth * kWidth);
        int lensRight = static_cast<int>((v.screenWidth * 0.5f + v.interLensDistance * 0.5f) /
                                         v.screenWidth * kWidth);
        Pixel left = At(lensLeft, kHeight / 2), right = At(lensRight, kHeight / 2);
        EXPECT_TRUE(Near(left, {230, 30, 30}, 24)) << left.r << ", " << left.g << ", " << left.b;
        // This is the check that tells stereo from mono, as one picture shown to both eyes would
        // be red here too.
        EXPECT_TRUE(Near(right, {30, 30, 230}, 24))
            << right.r << ", " << right.g << ", " << right.b;
        // The cases share one world, so this sphere must go before the next case puts another of
        // the same size in the same place.
        world->Destroy(&player->gameObject());
        world->Destroy(&sphere->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace gltest
