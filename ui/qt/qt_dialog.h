#pragma once
// A dialog built from its template the way the dialog manager built one:
// geometry from dialog units and the dialog font, Enter and Esc handled as
// the platform did, the controls' texts moved through their objects.

#include <QDialog>
#include <QFont>
#include <QRect>

#include "ui/dialog_manager.h"
#include "ui/dialog_run.h"
#include "ui/objects.h"
#include "ui/resources.h"

class QWidget;

namespace ui::qt {

// Dialog base units of a font, by the dialog manager's rule.
TBaseUnits BaseUnitsOf(const QFont& font);
// ui::DialogUnitsToPixels as the toolkit's rectangle.
inline QRect DialogUnitsToRect(int x, int y, int cx, int cy, TBaseUnits units) {
  const TPixelRect r = ui::DialogUnitsToPixels(x, y, cx, cy, units);
  return {r.Left, r.Top, r.Width, r.Height};
}
// The template's own font when it names one, the system font otherwise.
QFont DialogFont(const TDialogTemplate& dialogTemplate);

// The native half of a dialog: the layer's run (ui/dialog_run.h) makes and
// fills the controls through it and keeps the keys' rules.
class TQtDialog : public QDialog, public TNativeDialog {
  Q_OBJECT

 public:
  // Made, filled from the record and focused, ready to run.
  TQtDialog(TDialog& dialog, const TDialogTemplate& dialogTemplate, QWidget* parent);

  // Runs it modally: the layer's end code.
  int RunModal() { return Layer.Run(*this); }
  // The widget made for a control id, or nullptr.
  QWidget* ControlWidget(int id) const;

  void MakeControl(std::size_t index, const TControlInfo& info) override;
  void ControlsMade() override;
  void SetEditText(std::size_t index, std::string_view win1251) override;
  std::string EditText(std::size_t index, std::size_t maxChars) override;
  void SetListItems(std::size_t index, std::span<const char* const> items, int selection) override;
  int ListSelection(std::size_t index) override;
  void Focus(std::size_t index) override;
  int FocusedControl() override;
  int Wait(TDialogRun& run) override;
  void End(int code) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TDialogRun Layer;
  std::vector<QWidget*> Widgets;
  bool Ending = false;
};

}  // namespace ui::qt
