// A real movie on the video sphere: the movie player's planes go up as textures and the sphere,
// seen from its centre, shows the picture's front, sides, back and top where they belong.
#include "app/templates/app_shaders.h"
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
    const int w = frame.width(), h = frame.height();
    for (int x = 0; x < w; ++x) {
        float u = (x + 0.5f) / static_cast<float>(w);
        demo::Rgb c = u >= 0.375f && u < 0.625f  ? demo::Rgb{230, 30, 30}
                      : u >= 0.625f && u < 0.875f ? demo::Rgb{30, 30, 230}
                      : u >= 0.125f && u < 0.375f ? demo::Rgb{30, 200, 30}
                                                  : demo::Rgb{230, 220, 30};
        frame.FillRect(x, 0, 1, h, c);
    }
    frame.FillRect(0, 0, w, h / 8, {240, 240, 240});
}

class MovieSphere : public SceneTest {};

TEST_F(MovieSphere, ThePictureWrapsAroundTheViewer) {
    sctest::TempDir dir;
    const std::string path = dir / "quarters.mp4";
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(path, demo::MovieSettings{512, 256, 20, 4}, PaintQuarters, error))
        << error;

    auto mat = Material::Create(Services::ShaderNames::VIDEO_SPHERE);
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
    const View views[] = {
        {"front", 0, 0, {230, 30, 30}},   {"right", 90, 0, {30, 30, 230}},
        {"back", 180, 0, {230, 220, 30}}, {"left", 270, 0, {30, 200, 30}},
        {"up", 0, -80, {240, 240, 240}},
    };
    for (const View& v : views) {
        camera->transform().setRotation(engine::Euler(v.pitch, v.yaw, 0));
        Draw();
        Pixel got = At(WIDTH / 2, HEIGHT / 2);
        EXPECT_TRUE(Near(got, v.want, 24)) << v.name << ": " << got.r << ", " << got.g << ", " << got.b;
    }
}

}  // namespace
}  // namespace gltest
