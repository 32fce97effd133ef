#pragma once
// Desktop stand-in for the phone's native dialog plug-in: a message with one button. A windowed
// run shows an SDL message box; a headless run logs the message and its button and answers as
// the installed responder says (by default the button is pressed). The answer always reaches the
// caller on the main thread, on a later frame.
#include <functional>
#include <string>

namespace platform {

enum class DialogAnswer { Positive, Dismissed };

struct DialogRequest {
    std::string message;
    std::string positiveButton;
};

class NativeDialog {
  public:
    using AnswerHandler = std::function<void(DialogAnswer)>;
    using HeadlessResponder = std::function<DialogAnswer(const DialogRequest&)>;

    // Label of the single button of the dialogs shown from now on.
    static void SetPositiveButton(std::string label);
    static std::string positiveButton();

    static void Show(std::string message, AnswerHandler onAnswer);

    // Decides headless answers (scripts, tests); null restores the default (press the button).
    static void SetHeadlessResponder(HeadlessResponder responder);
    // Dialogs shown so far in this process (since Reset).
    static int shownCount();
    static void Reset();

    static const char* AnswerName(DialogAnswer answer);
};

}  // namespace platform
