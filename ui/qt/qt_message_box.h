#pragma once
// The message box on screen: made from the box's layout (ui/box_layout.h),
// widened to its caption, and copied whole with Ctrl+C.

#include <QMessageBox>
#include <QString>
#include <memory>

class QWidget;

namespace ui::qt {

// A message box as the platform showed it: caption, text, icon and the
// Russian button labels; not yet shown. The answer of a button is its
// property "answer" (IDOK, IDYES, IDNO).
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style);
// The least width of a box with this caption: the caption in the title
// font and the title bar's buttons beside it.
int CaptionRoom(const QString& caption);
// The box as plain text, the way the platform copied it to the clipboard.
QString BoxAsText(const QMessageBox& box);

}  // namespace ui::qt
