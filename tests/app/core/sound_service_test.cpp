// The interface-sound pool: loading the clips, the one-time Init, the rotation over the sources
// and the warnings for sounds that cannot play.
#include "app/core/sound_service.h"

#include "app/records/types.h"
#include "engine/audio/audio_device.h"
#include "engine/core/application.h"
#include "support/app_folders.h"
#include "support/test_support.h"

namespace {

using Types::SoundType;
using Sounds = Services::SoundService<SoundType>;

// The tests share one base that points the asset folder at the source tree; the pool itself
// belongs to the world, so each test that needs it builds it there.
class SoundServiceTest : public sctest::WorldTest {
  protected:
    SoundServiceTest() {
        // SetFolders takes all three folders at once, so the first two are handed back with the
        // values they already have and only the asset folder changes.
        engine::Application::SetFolders(engine::Application::persistentDataPath(),
                                        engine::Application::temporaryCachePath(),
                                        sctest::SourceDir() + "/assets");
    }
    // Loads both clips and hands back the pool that Init returns. The pool keeps the source count
    // given to the first call in a world.
    Sounds* InitPackedClips(int sources = 10) {
        auto clips = Sounds::LoadResources({SoundType::Click, SoundType::Over},
                                           {"Sounds/se_click", "Sounds/se_over"});
        // An ASSERT cannot stand here, because it returns without a value and this method has to
        // return a pointer.
        EXPECT_TRUE(clips.has_value());
        return Sounds::Init(*clips, sources);
    }
    sctest::SavedAppSettings saved;
};

TEST_F(SoundServiceTest, PackedClipsAreShortAndLoad) {
    auto clips = Sounds::LoadResources({SoundType::Click, SoundType::Over},
                                       {"Sounds/se_click", "Sounds/se_over"});
    ASSERT_TRUE(clips.has_value());
    for (SoundType t : {SoundType::Click, SoundType::Over}) {
        // A loaded entry is a non-null pointer, so this stops the test before the length checks
        // dereference it.
        ASSERT_TRUE(clips->at(t)) << static_cast<int>(t);
        EXPECT_GT(clips->at(t)->length(), 0.02);
        EXPECT_LT(clips->at(t)->length(), 0.25);
    }
    EXPECT_FALSE(log.ContainsPart("failed load resource"));
}

TEST_F(SoundServiceTest, LoadResourcesLengthMismatchAndMissingClip) {
    // Two types against three paths give no map at all. A clip that cannot be found, below, is
    // milder: the map comes back, with a null entry.
    EXPECT_FALSE(
        Sounds::LoadResources({SoundType::Click, SoundType::Over}, {"a", "b", "c"}).has_value());
    EXPECT_TRUE(log.Contains("Don't match length of paths and types"));

    auto clips = Sounds::LoadResources({SoundType::Click}, {"Sounds/nothing_here"});
    ASSERT_TRUE(clips.has_value());
    ASSERT_EQ(clips->count(SoundType::Click), 1u) << "the empty result is mapped all the same";
    // A key in the map is therefore no proof of a clip; users of the map have to test the pointer
    // too.
    EXPECT_EQ(clips->at(SoundType::Click), nullptr);
    EXPECT_TRUE(log.Contains("failed load resource Sounds/nothing_here"));
}

TEST_F(SoundServiceTest, InitBuildsOneSurvivingPoolOnce) {
    Sounds* first = InitPackedClips(10);
    ASSERT_NE(first, nullptr);
    engine::GameObject* obj = world->FindObject("SoundService");
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->surviveSceneChange());
    EXPECT_EQ(obj->GetComponents<engine::AudioSource>().size(), 10u);

    // The second call passes no clips and 3 sources, and both are ignored: the pool keeps its 10
    // sources and 2 clips and the same pointer comes back.
    Sounds* again = Sounds::Init({}, 3);
    EXPECT_EQ(again, first);
    EXPECT_EQ(obj->GetComponents<engine::AudioSource>().size(), 10u);
    EXPECT_EQ(again->clips().size(), 2u);
}

TEST_F(SoundServiceTest, TwelveClicksRotateOverTenSources) {
    Sounds* sounds = InitPackedClips(10);
    auto* device = engine::NullAudioDevice::Current();
    ASSERT_NE(device, nullptr);
    // Empties the device's record, so that the count of 12 below covers just the plays of this
    // loop.
    device->Clear();
    std::vector<int> used;
    for (int i = 0; i < 12; ++i) {
        Sounds::IPlay(SoundType::Click);
        // Read after the play, the index names the source that has just been used, which is why
        // the list starts at 0.
        used.push_back(sounds->useSource());
    }
    // The index wraps at the pool size: with 10 sources the eleventh and twelfth plays land on 0
    // and 1.
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
    ASSERT_EQ(device->plays().size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        // Ties the index to the real source: play 10 has used[10] = 0 and must carry the id of
        // sources()[0].
        EXPECT_EQ(device->plays()[i].sourceId,
                  sounds->sources()[static_cast<size_t>(used[i])]->id());
        EXPECT_EQ(device->plays()[i].clipName, device->plays()[0].clipName);
        EXPECT_FALSE(device->plays()[i].loop);
    }
    // The eleventh sound cuts off the first, still playing, on its own source.
    EXPECT_TRUE(sounds->sources()[0]->isPlaying());
    EXPECT_FALSE(log.ContainsPart("invalid audio type"));
}

TEST_F(SoundServiceTest, UnknownTypeWarnsAndStillAdvances) {
    // Only Click is loaded, which makes Over a valid enum value without a clip.
    auto clips = Sounds::LoadResources({SoundType::Click}, {"Sounds/se_click"});
    Sounds* sounds = Sounds::Init(*clips, 4);
    auto* device = engine::NullAudioDevice::Current();
    device->Clear();
    sounds->Play(SoundType::Over);
    // The refused sound has used up source 0, so the click after it goes to source 1, and the
    // device records a single play.
    EXPECT_EQ(sounds->useSource(), 0);
    EXPECT_TRUE(log.Contains("invalid audio type 0"));
    sounds->Play(SoundType::Click);
    EXPECT_EQ(sounds->useSource(), 1);
    ASSERT_EQ(device->plays().size(), 1u);
    EXPECT_EQ(device->plays()[0].sourceId, sounds->sources()[1]->id());
}

TEST_F(SoundServiceTest, PlayBeforeInitOnlyWarns) {
    Sounds::IPlay(SoundType::Click);
    EXPECT_TRUE(log.Contains("SoundService is not initialized."));
    // The static call does not create a pool on demand; it leaves the world without the object.
    EXPECT_EQ(world->FindObject("SoundService"), nullptr);
    auto* device = engine::NullAudioDevice::Current();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->plays().empty());
}

TEST_F(SoundServiceTest, WorldShutdownForgetsThePool) {
    InitPackedClips(2);
    world.reset();
    // The static pointer must be cleared with the world, or later static calls would reach a
    // destroyed pool.
    EXPECT_EQ(Sounds::instance(), nullptr);
    // Fills the member again, so the fixture is not left holding a null world.
    world = std::make_unique<engine::World>();
}

}  // namespace
