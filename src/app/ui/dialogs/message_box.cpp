/*
 * Feeds messages one at a time to the single Dialog of the current world. Show and ShowOKCancel
 * pack text, kind and callback into a Pending for Enqueue, and Answered removes the front and
 * moves on to the next. The front entry stays queued while it is on screen, so a non-empty queue
 * also means busy. Init has to make the dialog before messages can be shown.
 */
#include "app/ui/dialogs/message_box.h"

#include "app/core/app_main.h"
#include "app/core/utils.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world_services.h"

namespace UI {
namespace {
// The message box of the current world; it lives and dies with the world.
struct OriginSlot {
    engine::Ref<MessageBox> origin;
};
OriginSlot& Slot() {
    return engine::CurrentService<OriginSlot>();
}
}  // namespace

MessageBox* MessageBox::Origin() {
    return Slot().origin.get();
}

void MessageBox::Init() {
    if (Slot().origin) return;
    Slot().origin = engine::Ref<MessageBox>(this);
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* obj = app ? app->LoadPrefab(kDialogTemplate) : nullptr;
    if (!obj) {
        engine::Log::Error(
            engine::Fmt("MessageBox: the template {0} could not be made", kDialogTemplate));
        // The slot is already taken here, so Show finds this box without a dialog and answers at
        // once.
        return;
    }
    if (auto* panel = obj->GetComponent<Panel>()) panel->setRenderEnabled(false);
    if (engine::GameObject* parent = canvas.get())
        obj->transform().SetParent(&parent->transform(), false);
    _dialog = Services::Utils::GetComponent<Dialog>(obj);
}

void MessageBox::Show(const std::string& msg, InfoCallback callback) {
    MessageBox* box = Origin();
    if (!box || !box->_dialog) {
        engine::Log::Error(
            engine::Fmt("MessageBox is not ready; the message is answered at once: {0}", msg));
        if (callback) callback();
        return;
    }
    // This wrapper is never empty, even when the caller gave no callback, so the test has to sit
    // inside it.
    box->Enqueue({msg, Dialog::Type::Info, [callback = std::move(callback)](DialogEventType) {
                      if (callback) callback();
                  }});
}

void MessageBox::ShowOKCancel(const std::string& msg, AnswerCallback callback) {
    MessageBox* box = Origin();
    if (!box || !box->_dialog) {
        engine::Log::Error(
            engine::Fmt("MessageBox is not ready; the message is answered Cancel: {0}", msg));
        if (callback) callback(DialogEventType::Cancel);
        return;
    }
    box->Enqueue({msg, Dialog::Type::OKCancel, std::move(callback)});
}

void MessageBox::Enqueue(Pending pending) {
    _queue.push_back(std::move(pending));
    // Size 1 means nothing was on screen before this push; at 2 or more, Answered opens the
    // message later.
    if (_queue.size() == 1) OpenFront();
}

void MessageBox::OpenFront() {
    Dialog* dialog = _dialog.get();
    if (_queue.empty()) return;
    if (!dialog) {
        // The dialog went away: answer everything still waiting, in order.
        while (!_queue.empty()) {
            Pending p = std::move(_queue.front());
            _queue.pop_front();
            if (p.callback)
                p.callback(p.type == Dialog::Type::OKCancel ? DialogEventType::Cancel
                                                            : DialogEventType::OK);
        }
        return;
    }
    const Pending& front = _queue.front();
    engine::Ref<MessageBox> self(this);
    // The dialog gets only a way back to Answered; the caller's own callback waits in the queue
    // entry.
    dialog->Open(front.msg, front.type, [self](DialogEventType result) {
        if (MessageBox* box = self.get()) box->Answered(result);
    });
}

void MessageBox::Answered(DialogEventType result) {
    if (_queue.empty()) return;
    Pending done = std::move(_queue.front());
    // Popped before the callback, which may call Show. With A shown and B waiting, a C added by
    // A's callback makes the queue B, C, and B opens next.
    _queue.pop_front();
    if (done.callback) done.callback(result);
    Dialog* dialog = _dialog.get();
    // If A was alone, C makes the size 1 and Enqueue has already opened it; the opened() test then
    // prevents a second opening. With the dialog gone, OpenFront answers what is left.
    if (!_queue.empty() && !(dialog && dialog->opened())) OpenFront();
}

}  // namespace UI
