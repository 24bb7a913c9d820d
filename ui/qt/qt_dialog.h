#pragma once
// A dialog built from its template the way the dialog manager built one:
// geometry from dialog units and the dialog font, Enter and Esc handled as
// the platform did, the controls' texts moved through their objects.

#include <QDialog>
#include <QFont>
#include <QRect>

#include "ui/objects.h"
#include "ui/resources.h"

class QWidget;

namespace ui::qt {

// Dialog base units of a font: the average width of the Latin letters and the height.
struct TBaseUnits {
  int X;
  int Y;
};
TBaseUnits BaseUnitsOf(const QFont& font);
// A rectangle in dialog units to pixels, edge by edge, so widths do not drift.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy, TBaseUnits units);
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
  void Press(int id);
  void ControlsFromWidgets();
  void WidgetsFromControls();

  TDialog& Dialog;
  std::vector<std::pair<int, QWidget*>> Widgets;
  bool Ending = false;
};

}  // namespace ui::qt
