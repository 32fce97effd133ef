#include "platform/native_dialog/native_dialog.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace platform {
namespace {
struct DialogState {
    std::mutex mutex;
    std::string positiveButton = "OK";
    NativeDialog::HeadlessResponder responder;
    std::atomic<int> shown{0};
};
DialogState& S() {
    static DialogState s;
    return s;
}

constexpr int kPositiveId = 1;

// Blocks until the user answers, like the modal phone dialog; runs on the main thread only.
DialogAnswer ShowMessageBox(const DialogRequest& request) {
    SDL_MessageBoxButtonData button{};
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
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        engine::Log::Error(engine::Fmt("native dialog failed : {0}", SDL_GetError()));
        return DialogAnswer::Dismissed;
    }
    return pressed == kPositiveId ? DialogAnswer::Positive : DialogAnswer::Dismissed;
}
}  // namespace

void NativeDialog::SetPositiveButton(std::string label) {
    std::lock_guard lock(S().mutex);
    S().positiveButton = std::move(label);
}

std::string NativeDialog::positiveButton() {
    std::lock_guard lock(S().mutex);
    return S().positiveButton;
}

void NativeDialog::SetHeadlessResponder(HeadlessResponder responder) {
    std::lock_guard lock(S().mutex);
    S().responder = std::move(responder);
}

int NativeDialog::shownCount() {
    return S().shown.load();
}

void NativeDialog::Reset() {
    std::lock_guard lock(S().mutex);
    S().positiveButton = "OK";
    S().responder = nullptr;
    S().shown = 0;
}

const char* NativeDialog::AnswerName(DialogAnswer answer) {
    return answer == DialogAnswer::Positive ? "positive" : "dismissed";
}

void NativeDialog::Show(std::string message, AnswerHandler onAnswer) {
    DialogRequest request{std::move(message), positiveButton()};
    ++S().shown;
    engine::World* world = engine::World::CurrentOrNull();
    if (engine::Application::headless()) {
        engine::Log::Info(
            engine::Fmt("native dialog : {0} [{1}]", request.message, request.positiveButton));
        HeadlessResponder responder;
        {
            std::lock_guard lock(S().mutex);
            responder = S().responder;
        }
        const DialogAnswer answer = responder ? responder(request) : DialogAnswer::Positive;
        engine::Log::Info(engine::Fmt("native dialog answer : {0}", AnswerName(answer)));
        if (!onAnswer) return;
        if (world) {
            world->Post([onAnswer = std::move(onAnswer), answer] { onAnswer(answer); });
        } else {
            onAnswer(answer);
        }
        return;
    }
    // Shown from the next frame's start, so the caller's frame is never held up halfway.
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
