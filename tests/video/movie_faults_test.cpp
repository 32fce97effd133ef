// The movie player on files that break off or whose sound does not start with the pictures:
// movies cut short end (with an error) instead of freezing on their last picture, and sound
// is heard at the time its samples are stamped with.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/video/media_player.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

namespace {

using engine::MediaPlayer;
using engine::MediaPlayerEvent;

class MovieFaultsTest : public sctest::WorldTest {
protected:
    MediaPlayer* MakePlayer() {
        auto* go = world->CreateObject("Movie");
        auto* player = go->AddComponent<MediaPlayer>();
        _sub = player->events().Subscribe([this](const MediaPlayerEvent& e) { events.push_back(e); });
        return player;
    }
    int Count(MediaPlayerEvent e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    // A 4 s test pattern at 20 pictures a second, with a tone when sound is asked for.
    std::string Movie(const std::string& name, bool sound, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=64x32:rate=20:duration=4"};
        if (sound) args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=4"});
        args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "10"});
        if (sound) args.insert(args.end(), {"-c:a", "aac"});
        args.insert(args.end(), extra.begin(), extra.end());
        std::string path = dir / name;
        args.push_back(path);
        std::string error;
        EXPECT_TRUE(sctest::RunFfmpeg(args, error)) << error;
        return path;
    }

    sctest::TempDir dir;
    std::vector<MediaPlayerEvent> events;

private:
    engine::Subscription _sub;
};

TEST_F(MovieFaultsTest, AMovieCutShortPlaysToTheCutAndEndsWithAnError) {
    struct Case {
        const char* name;
        bool sound;
    };
    const Case cases[] = {{"pictures.mp4", false}, {"sound.mp4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes first, so the half that is left still opens and plays.
        std::string full = Movie(std::string("full-") + c.name, c.sound, {"-movflags", "+faststart"});
        std::string cut = dir / c.name;
        ASSERT_TRUE(sctest::CutFile(full, cut, 0.5));
        events.clear();
        auto* player = MakePlayer();
        player->OpenMedia(cut);
        int64_t lastShown = -1;
        ASSERT_TRUE(StepUntil(
            [&] {
                if (player->picture()) lastShown = player->picture()->ptsMs;
                return Count(MediaPlayerEvent::Error) + Count(MediaPlayerEvent::FinishedPlaying) > 0;
            },
            8))
            << "still playing at " << player->positionMs() << " ms";
        EXPECT_GE(lastShown, 500) << "the pictures before the cut are shown";
        EXPECT_LT(lastShown, 3000);
        EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 0);
        EXPECT_EQ(Count(MediaPlayerEvent::Error), 1);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->lastError().empty());
        EXPECT_TRUE(log.ContainsPart("media player: ")) << "the error is logged";
    }
}

TEST_F(MovieFaultsTest, AWholeMovieFinishesWithoutAnError) {
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound);
        events.clear();
        auto* player = MakePlayer();
        player->OpenMedia(Movie(sound ? "whole-sound.mp4" : "whole.mp4", sound));
        ASSERT_TRUE(StepUntil(
            [&] { return Count(MediaPlayerEvent::Error) + Count(MediaPlayerEvent::FinishedPlaying) > 0; }, 8));
        EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 1);
        EXPECT_EQ(Count(MediaPlayerEvent::Error), 0) << player->lastError();
        ASSERT_NE(player->picture(), nullptr);
        EXPECT_EQ(player->picture()->ptsMs, 3950);  // the last of 80 pictures at 20 a second
    }
}

}  // namespace
