#pragma once
// A session's end as the desktop's session manager asks it, for the tests:
// whether it lets the program ask, and what the program told it.

#include <string>

#include "ui/session.h"

namespace tests {

class TStandInRequest : public ui::TSessionRequest {
 public:
  explicit TStandInRequest(bool allows) : Allows(allows) {}
  bool AllowsInteraction() override { return Allows; }
  void Cancel() override { Calls += "cancel "; }
  void Release() override { Calls += "release "; }
  bool Allows;
  std::string Calls;
};

}  // namespace tests
