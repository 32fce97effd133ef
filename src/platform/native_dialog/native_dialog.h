#pragma once
// The phone's native dialog plug-in: a message with one button. The answer always reaches the
// caller on the main thread, on a later frame.
//
// Contract INativeDialog; the desktop implementation (native_dialog_desktop.h) shows an SDL
// message box, or in a headless run logs the message and its button and answers as the installed
// responder says; the null one (native_dialog_null.h) shows and logs nothing, keeps the requests
// and answers as the responder says. The static facade reads the current world's implementation.
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class DialogAnswer { Positive, Dismissed };

struct DialogRequest {
    std::string message;
    std::string positiveButton;
};

class INativeDialog {
  public:
    using AnswerHandler = std::function<void(DialogAnswer)>;

    virtual ~INativeDialog() = default;
    // Shows the request and calls onAnswer (may be null) on the main thread, on a later frame.
    virtual void Show(DialogRequest request, AnswerHandler onAnswer) = 0;

    // The edition's implementation (defined by native_dialog_desktop.cpp).
    static std::unique_ptr<INativeDialog> MakeDefault();
};

class NativeDialog {
  public:
    using AnswerHandler = INativeDialog::AnswerHandler;
    using HeadlessResponder = std::function<DialogAnswer(const DialogRequest&)>;

    // Label of the single button of the dialogs shown from now on.
    static void SetPositiveButton(std::string label);
    static std::string positiveButton();

    static void Show(std::string message, AnswerHandler onAnswer);

    // Decides the answers of dialogs nobody sees (headless runs, scripts, tests); null restores
    // the default (press the button).
    static void SetHeadlessResponder(HeadlessResponder responder);
    // The responder's answer to request.
    static DialogAnswer HeadlessAnswer(const DialogRequest& request);
    // Dialogs shown so far in this world (since Reset).
    static int shownCount();
    static void Reset();

    static const char* AnswerName(DialogAnswer answer);
};

}  // namespace platform
