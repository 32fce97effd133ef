#pragma once
// Desktop native dialog: an SDL message box in a windowed run, shown from the start of the next
// frame so the caller's frame is never held up halfway; a headless run logs
// "native dialog : {0} [{1}]" and "native dialog answer : {0}" and answers as the responder says.
#include "platform/native_dialog/native_dialog.h"

namespace platform {

class DesktopNativeDialog : public INativeDialog {
  public:
    void Show(DialogRequest request, AnswerHandler onAnswer) override;
};

}  // namespace platform
