#include "ui/session.h"

#include "ui/objects.h"

namespace ui {

bool AnswerSessionEnd(TSessionRequest& request, TApplication& application) {
  // Nothing is stored, so a session that allows no question just ends.
  if (!request.AllowsInteraction()) return true;
  if (!application.QueryEndSession()) {
    // The plugin answers the session manager itself after a cancel.
    request.Cancel();
    return false;
  }
  request.Release();
  return true;
}

}  // namespace ui
