// The disclaimer and the download panel in the real window, where the launch sequence puts them:
// in front of the camera turned to its viewpoint 4.5 m from the stage's centre, over the lit
// stage. The disclaimer's page wraps inside its frame (English, the longest Spanish page and
// Chinese), the dots sit under it and the accept button under them; the download bar is filled up
// to its progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/art/app_shaders.h"
#include "app/core/app_main.h"
#include "app/core/interfaces/camera_interface.h"
#include "app/core/scenes/scene_manager.h"
#include "app/menu/stage_manager.h"
#include "app/settings/lang_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/download/disclaimer_pages.h"
#include "app/ui/download/vr_disclaimer.h"
#include "app/ui/download/vr_download.h"
#include "app_window_test.h"
#include "engine/core/files.h"
#include "engine/render/camera.h"
#include "engine/render/texture2d.h"

namespace {

class LaunchPanelsWindow : public windowtest::AppWindowTest {
  protected:
    // Builds the application for a viewer with one lens (the head looks level), clears the menu
    // away as the launch does and stands the camera where the turn ends.
    bool StartAtTheTurnedViewpoint() {
        engine::files::WriteText(data.path() + "/config.json",
                                 R"({"version":1,"lang":1,"region":0,"lens":0,"notifyState":1,)"
                                 R"("notifRegisterID":"","notifUserID":"","fcmTopics":[]})");
        Services::RegisterShaders();
        Services::BootstrapOptions options;
        engine::GameObject* root = Services::BuildApplication(*world, options);
        if (!root) return false;
        app = root->GetComponent<Services::AppMain>();
        if (!FramesUntil([] { return Scene::SceneManager::currentName() == "MovieMenu"; }))
            return false;
        world->Destroy(Scene::SceneManager::current());
        Motif::StageManager* stage = Motif::StageManager::Origin();
        if (!stage) return false;
        stage->SetLight(true);
        auto* rig = app->cameraSet->GetComponent<CameraSet::ICamera>();
        if (!rig) return false;
        rig->setPosition({0, 1.7f, -4.5f});
        world->Step();
        return true;
    }
    void Wait(double seconds) {
        const double until = world->time() + seconds;
        FramesUntil([&] { return world->time() >= until; });
    }
    // Near-white pixels in the rectangle (lower-left origin), for text and light fills.
    static int Light(const engine::Texture2D& t, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(t.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(t.width(), x1); ++x) {
                const engine::Color c = t.GetPixel(x, y);
                if (std::min({c.r, c.g, c.b}) > 0.7f) ++n;
            }
        return n;
    }
    // The lowest and highest rows (lower-left origin) of light pixels in the column band.
    static std::pair<int, int> LightRows(const engine::Texture2D& t, int x0, int x1, int y0,
                                         int y1) {
        int lo = -1, hi = -1;
        for (int y = y0; y < y1; ++y)
            if (Light(t, x0, y, x1, y + 1) > 0) {
                if (lo < 0) lo = y;
                hi = y;
            }
        return {lo, hi};
    }

    // Where a world point lands in the picture, in pixels from the lower left.
    static engine::Vec2 PixelOf(const engine::Texture2D& t, const engine::Vec3& p) {
        const engine::Camera* cam = engine::Camera::main();
        const float aspect = static_cast<float>(t.width()) / static_cast<float>(t.height());
        const engine::Vec4 clip =
            cam->ProjectionMatrix(aspect) * cam->worldToCameraMatrix() * engine::Vec4(p, 1);
        const engine::Vec3 ndc = engine::Vec3(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(t.width()),
                (ndc.y * 0.5f + 0.5f) * static_cast<float>(t.height())};
    }

    Services::AppMain* app = nullptr;
};

TEST_F(LaunchPanelsWindow, DisclaimerAndDownloadPanelInFrontOfTheTurnedCamera) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    ASSERT_TRUE(StartAtTheTurnedViewpoint());
    for (const char* lang : {"en", "es", "sc"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(Services::LangManager::Origin()->SetLanguage(lang));
        engine::GameObject* disclaimerObject = app->LoadPrefab(UI::VRDisclaimer::kTemplateName);
        engine::GameObject* downloadObject = app->LoadPrefab(UI::VRDownload::kTemplateName);
        ASSERT_NE(disclaimerObject, nullptr);
        ASSERT_NE(downloadObject, nullptr);
        auto* disclaimer = disclaimerObject->GetComponent<UI::VRDisclaimer>();
        auto* download = downloadObject->GetComponent<UI::VRDownload>();
        ASSERT_NE(disclaimer, nullptr);
        ASSERT_NE(download, nullptr);
        disclaimer->setRenderEnabled(false);
        download->setRenderEnabled(false);
        disclaimer->FadeIn(0.5f);
        download->DropShow();
        download->setProgress(0.6f);
        Wait(0.8);
        ASSERT_TRUE(disclaimer->buttonEnabled());
        // Page two of three: both page buttons show.
        disclaimer->btnNext->TargetPress();
        Wait(0.8);

        auto shot = Capture(std::string("launch-panels-") + lang);
        ASSERT_TRUE(shot);
        const int h = shot->height();
        ASSERT_NE(engine::Camera::main(), nullptr);
        EXPECT_NEAR(engine::Camera::main()->transform().forward().y, 0, 1e-3) << "a level view";
        // The page's lines: light rows from the text's top down to above the dots, none right of
        // the wrap width.
        engine::Transform& text = disclaimer->text->gameObject().transform();
        const engine::Vec2 topLeft = PixelOf(*shot, text.position());
        const engine::Vec2 wrapEnd =
            PixelOf(*shot, text.position() + engine::Vec3(disclaimer->text->wrapWidth, 0, 0));
        const engine::Vec2 dots =
            PixelOf(*shot, disclaimer->pager->gameObject().transform().position());
        const int x0 = static_cast<int>(topLeft.x), x1 = static_cast<int>(wrapEnd.x);
        const auto [lo, hi] = LightRows(*shot, x0 - 2, x1 + 2, static_cast<int>(dots.y) + 8,
                                        static_cast<int>(topLeft.y) + 4);
        ASSERT_GE(lo, 0) << "the page's text";
        EXPECT_GT(hi - lo, h / 12) << "several lines of text (three of Chinese)";
        EXPECT_EQ(Light(*shot, x1 + 3, lo, x1 + 40, hi), 0) << "nothing past the wrap width";
        EXPECT_GT(Light(*shot, x0, lo, x1, hi), 1500);
        EXPECT_EQ(disclaimer->text->text,
                  Services::LangManager::Origin()->GetBlock("disclaimer")->at(1));
        EXPECT_LT(topLeft.y, static_cast<float>(h) * 0.95f) << "the panel is in the view";

        // The download bar below: filled up to 60 % of its length, empty beyond.
        engine::GameObject* bar = download->_progressBar.get();
        engine::GameObject* track = bar->transform().parent()->gameObject().FindChild("Track");
        ASSERT_NE(track, nullptr);
        const engine::Vec3 left = bar->transform().position();
        const engine::Vec3 right = track->transform().position() * 2.0f - left;
        const engine::Vec2 a = PixelOf(*shot, left), b = PixelOf(*shot, right);
        EXPECT_GT(a.y, static_cast<float>(h) * 0.05f) << "the bar is in the view";
        const int y = static_cast<int>(a.y);
        const int at30 = static_cast<int>(a.x + (b.x - a.x) * 0.3f),
                  at90 = static_cast<int>(a.x + (b.x - a.x) * 0.9f);
        EXPECT_GT(Light(*shot, at30 - 3, y - 1, at30 + 3, y + 2), 6) << "filled at 30 %";
        EXPECT_EQ(Light(*shot, at90 - 3, y - 1, at90 + 3, y + 2), 0) << "empty at 90 %";
        // The downloading label above the bar.
        EXPECT_GT(Light(*shot, static_cast<int>(a.x), y + 4, static_cast<int>(b.x), y + h / 12),
                  200);
        world->Destroy(disclaimerObject);
        world->Destroy(downloadObject);
        world->Step();
    }
}

// A page cut to the panel's text area stays above the dots in the real font: capitals, wide
// letters, Spanish and Chinese, each cut from a text far longer than a page.
TEST_F(LaunchPanelsWindow, ACutPageStaysInsideThePanel) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    ASSERT_TRUE(StartAtTheTurnedViewpoint());
    struct Case {
        const char* name;
        std::string piece;
    };
    const std::vector<Case> cases = {
        {"capitals", "WARNING: NEVER WATCH MOVIES WHILE DRIVING A MOTOR VEHICLE. "},
        {"wide letters", "Mmmm wow, mummy, Wimbledon women work window-makers. "},
        {"spanish", "Nunca utilices esta aplicación mientras conduces un vehículo. "},
        {"chinese", "駕駛或操作車輛時，切勿使用本應用程式。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* object = app->LoadPrefab(UI::VRDisclaimer::kTemplateName);
        ASSERT_NE(object, nullptr);
        auto* disclaimer = object->GetComponent<UI::VRDisclaimer>();
        ASSERT_NE(disclaimer, nullptr);
        disclaimer->setRenderEnabled(false);
        disclaimer->FadeIn(0.5f);
        Wait(0.8);
        std::string text;
        while (text.size() < 5000) text += c.piece;
        const std::vector<std::string> pages = UI::FitPages({text}, disclaimer->textArea);
        ASSERT_GT(pages.size(), 3U);
        disclaimer->text->text = pages[1];
        // Only the text is light in the panel's lower part; the dots and the button say where.
        const engine::Vec3 dotsAt = disclaimer->pager->gameObject().transform().position();
        const engine::Vec3 acceptAt = disclaimer->btnAccept->gameObject().transform().position();
        disclaimer->pager->gameObject().SetActive(false);
        disclaimer->btnAccept->gameObject().SetActive(false);

        auto shot = Capture(std::string("launch-panels-cut-") + c.name);
        ASSERT_TRUE(shot);
        engine::Transform& t = disclaimer->text->gameObject().transform();
        const engine::Vec2 topLeft = PixelOf(*shot, t.position());
        const engine::Vec2 wrapEnd =
            PixelOf(*shot, t.position() + engine::Vec3(disclaimer->text->wrapWidth, 0, 0));
        const engine::Vec2 dots = PixelOf(*shot, dotsAt);
        const engine::Vec2 accept = PixelOf(*shot, acceptAt);
        const int x0 = static_cast<int>(topLeft.x), x1 = static_cast<int>(wrapEnd.x);
        const auto [lo, hi] = LightRows(*shot, x0 - 2, x1 + 2, static_cast<int>(accept.y),
                                        static_cast<int>(topLeft.y) + 4);
        ASSERT_GE(lo, 0) << "the page's text";
        EXPECT_GT(lo, static_cast<int>(dots.y) + 6) << "the lowest line stays above the dots";
        EXPECT_GT(hi - lo, shot->height() / 8) << "a page of several lines";
        world->Destroy(object);
        world->Step();
    }
}

}  // namespace
