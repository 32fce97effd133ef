/*
 * Keeps the button label, the headless responder and the count of shown dialogs as one service
 * object of the current world, and forwards each dialog to that world's INativeDialog. Show builds
 * the request from the message and the current label, counts it and hands it on; implementations
 * come back to HeadlessAnswer when nobody sees the dialog.
 */
#include "platform/native_dialog/native_dialog.h"

#include <utility>

#include "platform/platform_service.h"

namespace platform {
namespace {

struct DialogSettings {
    std::string positiveButton = "OK";
    NativeDialog::HeadlessResponder responder;
    int shown = 0;
};

DialogSettings& S() {
    return engine::CurrentService<DialogSettings>();
}

}  // namespace

void NativeDialog::SetPositiveButton(std::string label) {
    S().positiveButton = std::move(label);
}

std::string NativeDialog::positiveButton() {
    return S().positiveButton;
}

void NativeDialog::SetHeadlessResponder(HeadlessResponder responder) {
    S().responder = std::move(responder);
}

DialogAnswer NativeDialog::HeadlessAnswer(const DialogRequest& request) {
    // A copy: the responder may install another one while it answers.
    HeadlessResponder responder = S().responder;
    return responder ? responder(request) : DialogAnswer::Positive;
}

int NativeDialog::shownCount() {
    return S().shown;
}

void NativeDialog::Reset() {
    S() = DialogSettings{};
    // Dropping the implementation makes the next Service call build MakeDefault's again, so one
    // installed with Use does not outlive Reset.
    engine::CurrentService<ServiceSlot<INativeDialog>>().impl.reset();
}

const char* NativeDialog::AnswerName(DialogAnswer answer) {
    return answer == DialogAnswer::Positive ? "positive" : "dismissed";
}

void NativeDialog::Show(std::string message, AnswerHandler onAnswer) {
    DialogRequest request{std::move(message), positiveButton()};
    ++S().shown;
    Service<INativeDialog>().Show(std::move(request), std::move(onAnswer));
}

}  // namespace platform
