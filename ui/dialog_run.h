#pragma once
// A modal dialog, run the same on every screen. The run makes each control
// of the template where the font puts it, names it, moves the record in and
// out, gives the first focus and keeps the dialog manager's keys; a backend
// (TNativeDialog) makes only its own control of each class and waits.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog_manager.h"
#include "ui/objects.h"
#include "ui/resources.h"

namespace ui {

// One control of a dialog, as every backend makes it.
struct TControlInfo {
  TControlClass Class;
  int Id;
  TPixelRect Rect;  // in the dialog's client area, in pixels of its font
  const char* Text; // Windows-1251, never null
  std::uint32_t Style;
  bool Visible;
  // Whether Tab stops on it. A list always takes a stop: without one it
  // could not be reached again from the keyboard once left.
  bool TabStop;
  // A static that is a black frame, not a text.
  bool Frame;
  // The static text that names it to a reader (its index), or -1.
  int NamedBy;
  // What an edit holds at most: its record's field less the zero.
  std::size_t MaxChars;
};

// Each dialog's controls from its template, indexed as its items.
std::vector<TControlInfo> DescribeControls(const TDialogTemplate& dialogTemplate, const TDialog& dialog,
                                           TBaseUnits units);

class TDialogRun;

// What a backend makes of a dialog: its native controls, each addressed by
// the index of its template item, and the modal wait. It calls back into
// the run for every button, key and close.
class TNativeDialog {
 public:
  virtual ~TNativeDialog() = default;
  virtual void MakeControl(std::size_t index, const TControlInfo& info) = 0;
  // Every control is made and named; a backend that builds its window whole
  // builds it now.
  virtual void ControlsMade() {}
  virtual void SetEditText(std::size_t index, std::string_view win1251) = 0;
  // What the edit shows, as much as an edit of maxChars keeps (ui/edit_text).
  virtual std::string EditText(std::size_t index, std::size_t maxChars) = 0;
  virtual void SetListItems(std::size_t index, std::span<const char* const> items, int selection) = 0;
  // The selected row, -1 for none.
  virtual int ListSelection(std::size_t index) = 0;
  virtual void Focus(std::size_t index) = 0;
  // The control with the focus, or -1.
  virtual int FocusedControl() = 0;
  // Shows the dialog, opening the run first if it is not open, and waits
  // until End or the program's end; negative when it could not be shown.
  virtual int Wait(TDialogRun& run) = 0;
  virtual void End(int code) = 0;
};

class TDialogRun {
 public:
  TDialogRun(TDialog& dialog, const TDialogTemplate& dialogTemplate) : Dialog(dialog), Template(dialogTemplate) {}

  // The end code: the pressed button's, the dialog's code without a button
  // when its loop ended with the program's, em_InvalidWindow when the
  // backend could not show it. The native's Wait opens the run (Open) as
  // soon as its window exists, unless it was opened before.
  int Run(TNativeDialog& native);
  // Makes the controls in the font these units are of, fills them from the
  // record and gives the first focus.
  void Open(TNativeDialog& native, TBaseUnits units);

  // A button was pressed, by any path.
  void Press(int id);
  // Enter, Esc or the close box.
  void Key(TDialogKey key);

  const std::vector<TControlInfo>& Controls() const { return Infos; }
  // The index of the control with this id, or -1.
  int IndexOf(int id) const;
  const TDialogTemplate& DialogTemplate() const { return Template; }

 private:
  void NativeFromControls();
  void ControlsFromNative();

  TDialog& Dialog;
  const TDialogTemplate& Template;
  TNativeDialog* Native = nullptr;
  std::vector<TControlInfo> Infos;
  bool Opened = false;
  bool Ended = false;
  int EndCode = 0;
};

}  // namespace ui
