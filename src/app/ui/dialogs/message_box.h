#pragma once
// The application's message box, on the root object: any component reaches the one dialog of
// the run through the static Show and ShowOKCancel. Messages that arrive while one is open wait
// their turn and are shown one after another; each callback is called exactly once, in order.
// Before Init (or without a dialog) a message is logged and answered at once, Cancel for
// OK/Cancel, so a caller that waits for the answer never hangs.
#include <deque>
#include <functional>
#include <string>

#include "app/ui/dialogs/dialog.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace UI {

class MessageBox : public engine::Component {
  public:
    static constexpr const char* kDialogTemplate = "Dialog";
    using InfoCallback = std::function<void()>;
    using AnswerCallback = std::function<void(DialogEventType)>;

    // The 2D canvas the dialog goes under (set when the root is built).
    engine::Ref<engine::GameObject> canvas;

    // The first initialised instance instantiates the dialog; later calls do nothing.
    void Init();
    static void Show(const std::string& msg, InfoCallback callback = nullptr);
    static void ShowOKCancel(const std::string& msg, AnswerCallback callback);

    static MessageBox* Origin();
    Dialog* dialog() const { return _dialog.get(); }
    // Messages waiting behind the one shown.
    size_t waiting() const { return _queue.empty() ? 0 : _queue.size() - 1; }

  private:
    struct Pending {
        std::string msg;
        Dialog::Type type = Dialog::Type::Info;
        AnswerCallback callback;
    };
    void Enqueue(Pending pending);
    void OpenFront();
    void Answered(DialogEventType result);

    engine::Ref<Dialog> _dialog;
    std::deque<Pending> _queue;  // the front is the message on screen
};

}  // namespace UI
