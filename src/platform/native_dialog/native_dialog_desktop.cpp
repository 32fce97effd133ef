/*
 * Shows a dialog as a modal SDL message box, or in a headless run logs it and takes the answer
 * from HeadlessAnswer. With a current world the box, or the headless answer, is posted to it;
 * without one everything happens inside Show.
 */
#include "platform/native_dialog/native_dialog_desktop.h"

#include <SDL.h>

#include <utility>

#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace platform {
namespace {

constexpr int kPositiveId = 1;

// Blocks until the user answers, like the modal phone dialog; runs on the main thread only.
DialogAnswer ShowMessageBox(const DialogRequest& request) {
    SDL_MessageBoxButtonData button{};
    // Return and Escape both press the single button, so Escape also ends as Positive.
    button.flags =
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button.buttonid = kPositiveId;
    button.text = request.positiveButton.c_str();
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = "spherecast";
    data.message = request.message.c_str();
    data.numbuttons = 1;
    data.buttons = &button;
    // Starts as an id no button has, so anything but a press of the button ends as Dismissed.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        engine::Log::Error(engine::Fmt("native dialog failed : {0}", SDL_GetError()));
        return DialogAnswer::Dismissed;
    }
    return pressed == kPositiveId ? DialogAnswer::Positive : DialogAnswer::Dismissed;
}

}  // namespace

std::unique_ptr<INativeDialog> INativeDialog::MakeDefault() {
    return std::make_unique<DesktopNativeDialog>();
}

void DesktopNativeDialog::Show(DialogRequest request, AnswerHandler onAnswer) {
    engine::World* world = engine::World::CurrentOrNull();
    if (engine::Application::headless()) {
        engine::Log::Info(
            engine::Fmt("native dialog : {0} [{1}]", request.message, request.positiveButton));
        // The responder is asked during Show itself; just the delivery of its answer is put off.
        const DialogAnswer answer = NativeDialog::HeadlessAnswer(request);
        engine::Log::Info(
            engine::Fmt("native dialog answer : {0}", NativeDialog::AnswerName(answer)));
        if (!onAnswer) return;
        if (world) {
            world->Post([onAnswer = std::move(onAnswer), answer] { onAnswer(answer); });
        } else {
            onAnswer(answer);
        }
        return;
    }
    // The closure owns the message and label, because the box may open after Show has returned.
    auto show = [request = std::move(request), onAnswer = std::move(onAnswer)] {
        const DialogAnswer answer = ShowMessageBox(request);
        if (onAnswer) onAnswer(answer);
    };
    if (world) {
        world->Post(std::move(show));
    } else {
        show();
    }
}

}  // namespace platform
