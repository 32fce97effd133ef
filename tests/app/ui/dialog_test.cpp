// The message box and its dialog in the real root: messages that arrive while one is open are
// queued and answered one after another, each callback once and in order; the dialog takes no
// touches while it fades in; the answer comes after the fade-out; without a message box the
// caller is answered at once.
#include "app/ui/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/dialogs/message_box.h"
#include "engine/ui2d/graphic.h"
#include "root_fixture.h"

namespace uitest {
namespace {

using UI::DialogEventType;
using UI::MessageBox;

// Drives the message box as a user would, by stepping the world and touching buttons. One dialog
// object serves every message in turn, so its text and button layout belong to whichever message
// is showing. A test therefore shows a message, waits until the dialog takes touches, touches a
// button and steps on until the callback has run. The last test stands outside the fixture because
// it needs a message box that no root has set up.
class DialogTest : public RootTest {
  protected:
    // googletest skips the test body after a fatal failure in SetUp, so the tests can use dialog
    // without checking it again.
    void SetUp() override {
        ASSERT_NE(Start(), nullptr);
        ASSERT_NE(MessageBox::Origin(), nullptr);
        dialog = MessageBox::Origin()->dialog();
        ASSERT_NE(dialog, nullptr);
    }
    engine::GameObject* OK() const { return &dialog->btnOK->gameObject(); }
    engine::GameObject* Cancel() const { return &dialog->btnCancel->gameObject(); }
    std::string Text() const { return dialog->text->text; }
    // Waits for the end of the fade-in, not just for an open dialog, since a touch before that is
    // ignored. Returns false when the time limit runs out first.
    bool WaitShown() {
        return StepUntil([&] { return dialog->uiEnabled(); }, 2);
    }

    UI::Dialog* dialog = nullptr;
};

TEST_F(DialogTest, TheDialogLivesUnderTheRootCanvasClosedUntilAMessageComes) {
    ASSERT_TRUE(app->canvas);
    EXPECT_EQ(dialog->gameObject().transform().parent(), &app->canvas->transform());
    EXPECT_FALSE(dialog->opened());
    EXPECT_FALSE(dialog->panel()->renderEnabled());
    EXPECT_FALSE(dialog->btnOK->enabled());
    EXPECT_FALSE(dialog->btnCancel->enabled());
    EXPECT_FALSE(dialog->backgroundMask->enabled());
    EXPECT_FALSE(log.Contains("The button objects or text is null"));
}

TEST_F(DialogTest, TwoMessagesAreShownOneAfterTheOtherAndEachAnswerReachesItsCaller) {
    std::vector<std::string> answers;
    MessageBox::Show("first", [&] { answers.push_back("first"); });
    MessageBox::ShowOKCancel("second", [&](DialogEventType r) {
        answers.push_back(r == DialogEventType::Cancel ? "second:Cancel" : "second:OK");
    });
    // The first message went to the dialog within Show itself, before any frame ran, so only the
    // second is counted as waiting.
    EXPECT_EQ(MessageBox::Origin()->waiting(), 1u);

    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(Text(), "first");
    EXPECT_FALSE(Cancel()->activeSelf()) << "Info shows OK alone";
    EXPECT_FLOAT_EQ(OK()->transform().localPosition().x, 0);
    EXPECT_EQ(Touch(OK()), OK());

    ASSERT_TRUE(StepUntil([&] { return answers.size() == 1; }, 1));
    // Touches are off from the first answer's touch until the second message has faded in, so this
    // can't succeed on the first message.
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(Text(), "second");
    EXPECT_TRUE(Cancel()->activeSelf());
    // The buttons are placed anew for each message: OK stood at 0 when alone and now moves to 175
    // to make room for Cancel at -175.
    EXPECT_FLOAT_EQ(OK()->transform().localPosition().x, 175);
    EXPECT_FLOAT_EQ(Cancel()->transform().localPosition().x, -175);
    EXPECT_FLOAT_EQ(Cancel()->transform().localPosition().y, OK()->transform().localPosition().y);
    EXPECT_EQ(Touch(Cancel()), Cancel());
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }, 1));
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second:Cancel"}));

    // Runs on after both answers, so that a callback called a second time would show in the count.
    StepTo(world->time() + 1);
    EXPECT_EQ(answers.size(), 2u) << "each callback exactly once";
    EXPECT_FALSE(dialog->opened());
    EXPECT_FALSE(dialog->backgroundMask->enabled());
}

TEST_F(DialogTest, OKAnswersOKAndTheAnswerComesAQuarterSecondAfterTheTouch) {
    std::vector<DialogEventType> answers;
    std::vector<double> at;
    MessageBox::ShowOKCancel("sure?", [&](DialogEventType r) {
        answers.push_back(r);
        // The time is taken inside the callback, so it is the moment of the answer itself and not
        // of the check that notices it.
        at.push_back(world->time());
    });
    ASSERT_TRUE(WaitShown());
    const double touched = world->time();
    EXPECT_EQ(Touch(OK()), OK());
    EXPECT_FALSE(dialog->uiEnabled()) << "no second touch while it closes";
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }, 1));
    EXPECT_EQ(answers, std::vector<DialogEventType>{DialogEventType::OK});
    // An answer can only fall on a frame, so the tolerance is one and a half frames of 1/60 s:
    // 0.225 to 0.275 s passes.
    EXPECT_NEAR(at[0] - touched, 0.25, 1.5 / 60);
}

TEST_F(DialogTest, TouchesDuringTheFadeInAreIgnoredAndTheBackgroundDimsToHalf) {
    int answers = 0;
    MessageBox::Show("wait", [&] { ++answers; });
    world->RunFrames(6);  // 0.1 s into the 0.25 s fade-in
    EXPECT_FALSE(dialog->uiEnabled());
    // What the touch hits is left unchecked; what matters is that no answer follows from it.
    Touch(OK());
    // The mask follows the panel's fade at half strength: a panel alpha of 0.4 gives 0.2, and a
    // fully shown panel gives the 0.5 checked below.
    EXPECT_NEAR(dialog->backgroundMask->color.a, dialog->panel()->alpha() * 0.5f, 1e-5);
    EXPECT_TRUE(dialog->backgroundMask->enabled());
    // One second is longer than the rest of the fade-in and a fade-out together, so a touch that
    // had counted would have answered by now.
    StepTo(world->time() + 1);
    EXPECT_EQ(answers, 0) << "the touch before the dialog was shown did nothing";
    EXPECT_FLOAT_EQ(dialog->backgroundMask->color.a, 0.5f);
    EXPECT_EQ(Touch(OK()), OK());
    ASSERT_TRUE(StepUntil([&] { return answers == 1; }, 1));
}

TEST_F(DialogTest, AMessageShownFromAnAnswerWaitsBehindTheOnesAlreadyQueued) {
    std::vector<std::string> order;
    // This callback runs while "b" is still queued, so "c" joins behind it and the order is a, b,
    // c, not a, c, b.
    MessageBox::Show("a", [&] {
        order.push_back("a");
        MessageBox::Show("c", [&] { order.push_back("c"); });
    });
    MessageBox::Show("b", [&] { order.push_back("b"); });
    for (const char* expected : {"a", "b", "c"}) {
        ASSERT_TRUE(WaitShown());
        EXPECT_EQ(Text(), expected);
        EXPECT_EQ(Touch(OK()), OK());
        // Waits for this message to go. The next text can end the wait after "a" and "b", but
        // nothing follows "c", so there only the closing dialog can.
        ASSERT_TRUE(StepUntil([&] { return !dialog->opened() || Text() != expected; }, 1));
    }
    ASSERT_TRUE(StepUntil([&] { return order.size() == 3; }, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(MessageBoxWithoutInit, AnswersAtOnceAndLogs) {
    // Declared before the world and so destroyed after it.
    engine::LogCapture log;
    engine::World world;
    int infos = 0;
    std::vector<DialogEventType> answers;
    MessageBox::Show("offline", [&] { ++infos; });
    MessageBox::ShowOKCancel("delete?", [&](DialogEventType r) { answers.push_back(r); });
    // No frame has run since the calls, so both answers came from within Show and ShowOKCancel.
    EXPECT_EQ(infos, 1);
    // With no dialog to ask, the answer is Cancel, so a caller that deletes on OK deletes nothing.
    EXPECT_EQ(answers, std::vector<DialogEventType>{DialogEventType::Cancel});
    EXPECT_TRUE(log.ContainsPart("offline"));
    EXPECT_TRUE(log.ContainsPart("delete?"));
}

}  // namespace
}  // namespace uitest
