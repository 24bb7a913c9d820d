#pragma once
// What the program answers when the desktop session wants to end, decided
// without a toolkit: the backend hands its session manager's request over
// (Qt's commitDataRequest, Win32's WM_QUERYENDSESSION; a page has no session
// to end) and does what the answer says.

namespace ui {

class TApplication;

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

}  // namespace ui
