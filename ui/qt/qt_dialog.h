#pragma once
// A dialog built from its template the way the dialog manager built one:
// geometry from dialog units and the dialog font, Enter and Esc handled as
// the platform did, the controls' texts moved through their objects.

#include <QDialog>
#include <QFont>
#include <QRect>

#include "ui/dialog_manager.h"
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

class TQtDialog : public QDialog {
  Q_OBJECT

 public:
  TQtDialog(TDialog& dialog, const TDialogTemplate& dialogTemplate, QWidget* parent);

  // The widget made for a control id (the first, for -1).
  QWidget* ControlWidget(int id) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A button of the template pressed: the dialog's answer to it, and the end when it ends.
  void PressButton(int id);
  // Enter, Esc or the close box, as the dialog manager's rule has them.
  void DoDialogKey(TDialogKey key);
  void ControlsFromWidgets();
  void WidgetsFromControls();
  void NameByTexts(const TDialogTemplate& dialogTemplate);

  TDialog& Dialog;
  std::vector<std::pair<int, QWidget*>> Widgets;
  bool Ending = false;
};

}  // namespace ui::qt
