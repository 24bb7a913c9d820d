#pragma once
// One modal dialog of a template on the page: made, filled from the
// controls, run until a button or key ends it, read back.

#include <span>
#include <string>

#include "ui/objects.h"
#include "ui/resources.h"

namespace ui::web {

class TWebDialog {
 public:
  TWebDialog(TDialog& dialog, const TDialogTemplate& dialogTemplate) : Dialog(dialog), Template(dialogTemplate) {}
  // The end code.
  int Run();

 private:
  std::string Describe() const;
  void PageFromControls();
  void ControlsFromPage();
  // An edit changed: what it may hold goes back to it.
  void FitEdit(int id);
  // The end code, or 0 to stay open.
  int Press(int id);

  TDialog& Dialog;
  const TDialogTemplate& Template;
};

}  // namespace ui::web
