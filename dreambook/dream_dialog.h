#pragma once
// The dream book command: the list of keywords, and the reading of the one
// confirmed with OK.

#include "dreambook/keywords.h"
#include "ui/objects.h"

namespace dreambook {

class TDreamDialog : public ui::TDialog {
 public:
  TDreamDialog(ui::TWindow* parent, int resourceId);
};

void CMDreamBook(ui::TWindow& window, TDreamTransfer& transfer);

}  // namespace dreambook
