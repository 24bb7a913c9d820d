#pragma once
// The message box on screen: made from the box's layout (ui/box_layout.h),
// its icon, text and buttons where the layer places them (PlaceBox), the
// text in its own lines and never wrapped again, widened to its caption,
// kept wholly on its owner's screen, and copied whole with Ctrl+C.

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QString>
#include <memory>

#include "ui/box_layout.h"

class QPushButton;
class QScrollArea;

namespace ui::qt {

// A box's text: the lines it was given, as they were broken.
class TBoxText : public QLabel {
  Q_OBJECT

 public:
  TBoxText(const QString& text, QWidget* parent);
};

class TQtMessageBox : public QDialog {
  Q_OBJECT

 public:
  TQtMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style);

  QString text() const;
  TBoxIcon icon() const { return Layout.Icon; }
  bool IsAlert() const { return Layout.IsAlert(); }
  const QList<QPushButton*>& buttons() const { return Buttons; }
  TBoxText* TextLabel() const { return Text; }
  QScrollArea* TextArea() const { return Area; }
  // The answer of the button pressed, of Esc or the close box, or the one
  // for a box that went without either (the program ending under it).
  int Answer() const;

  // The size the text asks for, within the free area of the screen the box
  // goes on, its window manager's frame known: where it does not fit, the
  // text scrolls and the buttons stay. Then the place: centred on the
  // owner, inside that area.
  void FitToScreen();
  // An accessible description beside the text, for what the text draws.
  void SetDescription(const QString& description);
  // The whole box as Ctrl+C copies it (ui::BoxAsText).
  const QString& CopyText() const { return Copy; }
  void SetCopyText(const QString& copy) { Copy = copy; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  // Every part where the layer puts it for a client area of at most room.
  void Place(QSize room);

  TBoxLayout Layout;
  QLabel* IconLabel = nullptr;
  TBoxText* Text;
  QScrollArea* Area;
  QList<QPushButton*> Buttons;
  // The old platform widened a box to its caption; without it the window
  // manager cuts " Кабалистика" over "Похвала." to "… а".
  int CaptionWidth;
  QString Copy;
  int Pressed = 0;
};

// A box as the platform showed it, not yet shown.
std::unique_ptr<TQtMessageBox> MakeMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style);
// The least width of a box with this caption: the caption in the title
// font and the title bar's buttons beside it.
int CaptionRoom(const QString& caption);

}  // namespace ui::qt
