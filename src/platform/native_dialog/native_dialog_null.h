#pragma once
// A native dialog nobody sees: it logs nothing, keeps every request, and answers as the headless
// responder says, posted to the main thread like the real one.
#include <vector>

#include "platform/native_dialog/native_dialog.h"

namespace platform {

class NullNativeDialog : public INativeDialog {
  public:
    void Show(DialogRequest request, AnswerHandler onAnswer) override;
    const std::vector<DialogRequest>& requests() const { return _requests; }

  private:
    std::vector<DialogRequest> _requests;
};

}  // namespace platform
