// The media player's ways back into a file: playing again after the end, and a seek asked for
// before the first picture has arrived (the open then starts there).
#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/video/media_player.h"
#include "grey_movies.h"
#include "support/test_support.h"

namespace {

using engine::MediaPlayer;
using engine::MediaPlayerEvent;
using Events = std::vector<MediaPlayerEvent>;

class ReplayAndSeekTest : public sctest::WorldTest {
  protected:
    MediaPlayer* MakePlayer() {
        auto* go = world->CreateObject("Movie");
        auto* player = go->AddComponent<MediaPlayer>();
        _sub =
            player->events().Subscribe([this](const MediaPlayerEvent& e) { events.push_back(e); });
        return player;
    }
    std::string Movie(const std::string& name, int pictures) {
        std::string error;
        EXPECT_TRUE(videotest::MakeGreyMovie(dir / name, pictures, 20, 0, error)) << error;
        return dir / name;
    }
    // Steps frames, recording every new picture's index.
    void Run(MediaPlayer* player, int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (player->pictureSerial() != _seen && player->picture()) {
                _seen = player->pictureSerial();
                shown.push_back(videotest::FrameIndex(*player->picture()));
            }
        }
    }
    int Count(MediaPlayerEvent e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    sctest::TempDir dir;
    Events events;
    std::vector<int> shown;

  private:
    engine::Subscription _sub;
    uint64_t _seen = 0;
};

TEST_F(ReplayAndSeekTest, PlayAfterTheEndPlaysTheFileAgainFromItsStart) {
    auto* player = MakePlayer();
    player->OpenMedia(Movie("again.mp4", 6));
    Run(player, 40);  // 0.67 s of frame time for a 0.3 s movie
    ASSERT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 1);
    EXPECT_FALSE(player->isPlaying());
    shown.clear();
    player->Play();
    Run(player, 40);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(events, (Events{MediaPlayerEvent::FirstFrameReady, MediaPlayerEvent::Started,
                              MediaPlayerEvent::FinishedPlaying, MediaPlayerEvent::Started,
                              MediaPlayerEvent::FinishedPlaying}));
    EXPECT_EQ(player->positionMs(), 250);  // the last picture on show again
}

TEST_F(ReplayAndSeekTest, ASeekBeforeTheFirstPictureStartsThereInstead) {
    const std::string movie = Movie("seek.mp4", 20);  // pictures at 0, 50, ... 950 ms
    struct Case {
        int64_t ms;
        bool autoStart;
        int first;
    };
    const Case cases[] = {
        {500, true, 10},   // the picture due at 500 ms
        {520, true, 11},   // none is due at 520 ms: the next one
        {500, false, 10},  // opened paused: the picture waits there
        {0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        events.clear();
        shown.clear();
        auto* player = MakePlayer();
        player->OpenMedia(movie, c.autoStart);
        player->SeekTo(c.ms);  // before any frame: the file is still opening
        Run(player, 1);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), c.first);
        EXPECT_EQ(Count(MediaPlayerEvent::FirstFrameReady), 1);
        if (!c.autoStart) {
            Run(player, 30);
            EXPECT_EQ(shown, std::vector<int>{c.first});
            player->Play();
        }
        Run(player, 80);
        // From there on every picture in order, then the end.
        std::vector<int> rest;
        for (int i = c.first; i < 20; ++i) rest.push_back(i);
        EXPECT_EQ(shown, rest);
        EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 1);
    }
}

}  // namespace
