#pragma once
// A dialog's controls on the page. The layer's run (ui/dialog_run.h) makes
// and fills them through it and keeps the keys' rules; the page builds the
// whole dialog at once, in one layout, once every control is described.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog_run.h"
#include "ui/web/web_json.h"

namespace ui::web {

class TWebDialog : public TNativeDialog {
 public:
  void MakeControl(std::size_t index, const TControlInfo& info) override;
  void ControlsMade() override;
  void SetEditText(std::size_t index, std::string_view win1251) override;
  std::string EditText(std::size_t index, std::size_t maxChars) override;
  void SetListItems(std::size_t index, std::span<const char* const> items, int selection) override;
  int ListSelection(std::size_t index) override;
  void Focus(std::size_t index) override;
  // Where the focus was when the page saw the key being answered.
  int FocusedControl() override;
  int Wait(TDialogRun& run) override;
  void End(int code) override;

  // What the page builds the dialog from: its frame and the controls made so far.
  std::string Description() const {
    TJson whole = Json;
    return whole.Close(']').Close('}').Str();
  }
  // Starts the description with the dialog's own frame, in the font of these units.
  void Describe(const TDialogTemplate& dialogTemplate, TBaseUnits units);
  // An edit changed or a paste waits: what it may hold goes back to it.
  void FitEdit(std::size_t index);

 private:
  TJson Json;
  std::vector<std::size_t> MaxChars;
  bool Ended = false;
  int Code = 0;
};

}  // namespace ui::web
