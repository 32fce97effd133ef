/*
 * Takes the answer from HeadlessAnswer during Show and records the request even when there is no
 * handler; the answer is posted to the current world, or delivered inside the call when there is
 * none.
 */
#include "platform/native_dialog/native_dialog_null.h"

#include <utility>

#include "engine/core/world.h"

namespace platform {

void NullNativeDialog::Show(DialogRequest request, AnswerHandler onAnswer) {
    const DialogAnswer answer = NativeDialog::HeadlessAnswer(request);
    _requests.push_back(std::move(request));
    if (!onAnswer) return;
    if (engine::World* world = engine::World::CurrentOrNull()) {
        world->Post([onAnswer = std::move(onAnswer), answer] { onAnswer(answer); });
    } else {
        onAnswer(answer);
    }
}

}  // namespace platform
