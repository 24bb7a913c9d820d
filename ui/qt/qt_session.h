#pragma once
// What the program answers when the desktop session wants to end. Kept apart
// from the toolkit's session manager, which a test cannot construct.

namespace ui {
class TApplication;
}

namespace ui::qt {

class TSessionRequest {
 public:
  virtual ~TSessionRequest() = default;
  virtual bool AllowsInteraction() = 0;
  virtual void Cancel() = 0;
  virtual void Release() = 0;
};

// Asks the close question when the session lets the program ask; true when
// the session may end (the window then closes without asking again).
bool AnswerSessionEnd(TSessionRequest& request, TApplication& application);

}  // namespace ui::qt
