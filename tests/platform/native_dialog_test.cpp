// The native dialog in a headless run: logged with its button, answered by the responder (or by
// pressing the button), the answer delivered on a later frame.
#include "platform/native_dialog/native_dialog.h"

#include "engine/core/application.h"
#include "support/test_support.h"

namespace {

using platform::DialogAnswer;
using platform::NativeDialog;

class NativeDialogTest : public sctest::WorldTest {
  protected:
    NativeDialogTest() { engine::Application::setHeadless(true); }
};

TEST_F(NativeDialogTest, HeadlessLogsMessageAndButtonAndPressesByDefault) {
    NativeDialog::SetPositiveButton("OK");
    std::vector<DialogAnswer> answers;
    NativeDialog::Show("Please update the app.", [&](DialogAnswer a) { answers.push_back(a); });
    EXPECT_TRUE(log.Contains("native dialog : Please update the app. [OK]"));
    EXPECT_TRUE(log.Contains("native dialog answer : positive"));
    EXPECT_TRUE(answers.empty()) << "answered on a later frame, not inside Show";
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], DialogAnswer::Positive);
    EXPECT_EQ(NativeDialog::shownCount(), 1);
}

TEST_F(NativeDialogTest, ResponderDecidesAndSeesTheRequest) {
    platform::DialogRequest seen;
    NativeDialog::SetPositiveButton("Accept");
    NativeDialog::SetHeadlessResponder([&](const platform::DialogRequest& r) {
        seen = r;
        return DialogAnswer::Dismissed;
    });
    DialogAnswer got = DialogAnswer::Positive;
    NativeDialog::Show("hello", [&](DialogAnswer a) { got = a; });
    Frames(1);
    EXPECT_EQ(seen.message, "hello");
    EXPECT_EQ(seen.positiveButton, "Accept");
    EXPECT_EQ(got, DialogAnswer::Dismissed);
    EXPECT_TRUE(log.Contains("native dialog answer : dismissed"));
}

TEST_F(NativeDialogTest, ShowWithoutHandlerOnlyLogs) {
    NativeDialog::Show("no one listens", nullptr);
    Frames(1);
    EXPECT_TRUE(log.Contains("native dialog : no one listens [OK]"));
    EXPECT_EQ(NativeDialog::shownCount(), 1);
}

}  // namespace
