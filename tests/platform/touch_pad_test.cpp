/*
 * Checks how queued touch changes become the button and position state that a frame sees. Tap,
 * Press, Move and Release queue their changes, and frames that read the pad take them in order.
 * The tests therefore step with Frames and read after each step.
 */
#include "platform/touch_pad/touch_pad.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using platform::TouchPad;

class TouchPadTest : public sctest::WorldTest {
  protected:
    struct Frame {
        bool down, held, up;
        float x;
    };
    Frame Read() {
        return {TouchPad::GetButtonDown(), TouchPad::GetButton(), TouchPad::GetButtonUp(),
                TouchPad::position().x};
    }
};

TEST_F(TouchPadTest, ATapIsADownThenAnUpOnTheNextFrame) {
    TouchPad::Tap(120, 80);
    EXPECT_FALSE(TouchPad::idle());
    Frames(1);
    Frame a = Read();
    EXPECT_TRUE(a.down && a.held && !a.up);
    EXPECT_FLOAT_EQ(a.x, 120);
    EXPECT_FLOAT_EQ(TouchPad::position().y, 80);
    Frames(1);
    Frame b = Read();
    EXPECT_TRUE(!b.down && !b.held && b.up);
    Frames(1);
    Frame c = Read();
    EXPECT_TRUE(!c.down && !c.held && !c.up);
    EXPECT_TRUE(TouchPad::idle());
}

TEST_F(TouchPadTest, DragMovesWhileHeldAndStrayReleasesAreIgnored) {
    // This gives no up state. The press shows in the second of the four frames, the move in the
    // third and the release in the fourth.
    TouchPad::Release(0, 0);  // nothing held
    TouchPad::Press(10, 0);
    TouchPad::Move(200, 0);
    TouchPad::Release(200, 0);
    std::vector<Frame> frames;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        frames.push_back(Read());
    }
    EXPECT_FALSE(frames[0].up);
    EXPECT_TRUE(frames[1].down);
    EXPECT_TRUE(frames[2].held && !frames[2].down);
    EXPECT_FLOAT_EQ(frames[2].x, 200);
    EXPECT_TRUE(frames[3].up);
}

TEST_F(TouchPadTest, AFullQueueDropsChangesInsteadOfGrowing) {
    // The moves carry x from 0 up to twice the queue size less one, so a final x below the queue
    // size means the later ones were dropped.
    for (int i = 0; i < TouchPad::kQueueSize * 2; ++i) TouchPad::Move(float(i), 0);
    for (int i = 0; i < TouchPad::kQueueSize + 5; ++i) {
        Frames(1);
        TouchPad::position();  // changes are delivered to the frames that read the pad
    }
    EXPECT_TRUE(TouchPad::idle());
    EXPECT_LT(TouchPad::position().x, TouchPad::kQueueSize);
}

}  // namespace
