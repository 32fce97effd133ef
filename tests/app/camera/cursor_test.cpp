/*
 * Tests the sprite sheet and the two cursors that step through its 20 frames. Make builds a cursor
 * in the fixture's world, and the tests then drive it by setHit and stepped frames, or by SetTime,
 * and compare the frame number with the one expected.
 */
#include <gtest/gtest.h>

#include "app/art/cursor_sprites.h"
#include "app/camera/vr_cursor.h"
#include "support/test_support.h"

namespace camtest {
namespace {

class CursorTest : public sctest::WorldTest {
  protected:
    // The renderer and the sprite list are in place before the first frame runs Start; without a
    // renderer the fixture's pointer stays null.
    template <class C>
    C* Make(bool withRenderer = true) {
        engine::GameObject* o = world->CreateObject("Cursor");
        if (withRenderer) renderer = o->AddComponent<engine::SpriteRenderer>();
        auto* c = o->AddComponent<C>();
        c->spriteList = CameraSet::MakeCursorSprites(20);
        Frames(1);  // Start: frame 0
        return c;
    }
    engine::SpriteRenderer* renderer = nullptr;
};

TEST_F(CursorTest, SpriteSheetRunsFromIdleToTheFullRing) {
    auto sprites = CameraSet::MakeCursorSprites(20);
    ASSERT_EQ(sprites.size(), 20u);
    // Counts pixels more than half opaque between radii 21 and 27 around 31.5, the middle of a
    // 64-pixel side, so the centre dot is left out.
    auto ringPixels = [](const engine::Sprite& s) {
        int n = 0;
        for (int y = 0; y < s.texture->height(); ++y)
            for (int x = 0; x < s.texture->width(); ++x) {
                const float dx = x - 31.5f, dy = y - 31.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                if (r > 21 && r < 27 && s.texture->GetPixel(x, y).a > 0.5f) ++n;
            }
        return n;
    };
    EXPECT_EQ(ringPixels(*sprites[0]), 0) << "the idle look has no progress ring";
    EXPECT_GT(sprites[0]->texture->GetPixel(32, 32).a, 0.5f) << "but a dot in the centre";
    int last = 0;
    for (auto& s : sprites) {
        const int n = ringPixels(*s);
        EXPECT_GE(n, last);
        last = n;
    }
    // Multiplying before dividing keeps the 1.9 ratio in whole numbers: 100 pixels at frame 10 ask
    // for more than 170 at frame 19.
    EXPECT_GT(ringPixels(*sprites[19]), ringPixels(*sprites[10]) * 19 / 10 - 20);
}

TEST_F(CursorTest, SetTimeShowsTheDwellFrame) {
    auto* c = Make<CameraSet::VRSmartphoneCursor>();
    struct Case {
        float time;
        int frame;
    };
    // Time maps to time * 20 cut to a whole frame, with 19 as the cap: 0.999 gives 19.98 and so
    // 19, while 1.0 would give 20 and is held.
    for (Case k : {Case{0, 0}, Case{0.5f, 10}, Case{0.999f, 19}, Case{1.0f, 19}, Case{3, 19}}) {
        c->SetTime(k.time);
        EXPECT_EQ(c->current(), k.frame) << k.time;
        EXPECT_EQ(renderer->sprite, c->spriteList[static_cast<size_t>(k.frame)]);
    }
}

TEST_F(CursorTest, PlainCursorCountsUpToTheLastFrameAndDownOneAFrame) {
    auto* c = Make<CameraSet::VRCursor>();
    c->setHit(true);
    // Nineteen steps reach the end, so the remaining frames check that the count stops there.
    Frames(30);
    EXPECT_EQ(c->current(), 19);
    c->setHit(false);
    Frames(1);
    EXPECT_EQ(c->current(), 18);
    Frames(30);
    EXPECT_EQ(c->current(), 0);
}

TEST_F(CursorTest, SmartphoneCursorDropsToTenThenTwoAFrame) {
    auto* c = Make<CameraSet::VRSmartphoneCursor>();
    c->setCurrent(19);
    c->setHit(false);
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        shown.push_back(c->current());
    }
    // The seventh frame shows that the count rests at 0 and does not go below it.
    EXPECT_EQ(shown, (std::vector<int>{10, 8, 6, 4, 2, 0, 0}));
}

TEST_F(CursorTest, WithoutSpriteRendererLogsOnceAndKeepsCounting) {
    auto* c = Make<CameraSet::VRCursor>(false);
    EXPECT_EQ(log.Count("Not attached SpriteRenderer"), 1);
    c->setHit(true);
    Frames(3);
    EXPECT_EQ(c->current(), 3);
}

}  // namespace
}  // namespace camtest
