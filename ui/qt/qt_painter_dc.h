#pragma once
// GDI drawing on the toolkit's painter.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include "ui/gdi.h"

class QPainter;
class QWidget;

namespace ui::qt {

// The colour of COLOR_WINDOW, which the class background brush paints with.
QColor ClassBackground();
QColor ToQColor(COLORREF color);

// The toolkit font for a LOGFONT. A positive height is the cell height, as
// the platform measured it; faces that are not installed fall back to a
// like face that has Cyrillic.
QFont FontFromLogFont(const LOGFONT& font);
// Gives the font the first of the families that is installed and has
// Cyrillic, alone and without merging: every text of the program is in that
// face, so the toolkit need neither resolve the other names nor gather
// fallback faces for it. Where none is installed, all of them, as they are.
void SetInstalledFamily(QFont& font, const QStringList& families);
// The widget's face alone, without merging, where it holds every letter of
// the texts the widget shows: the toolkit then gathers no fallback faces for
// it. Family and size still follow the desktop.
void ShowInFaceAlone(QWidget& widget, const QStringList& texts);
// The font alone, without merging, where its face holds every letter of the texts.
QFont InFaceAlone(const QFont& font, const QStringList& texts);
// Every printable letter of Windows-1251, the program's whole repertoire.
QString Win1251Letters();

QPixmap PixmapFromResource(const TIconResource& icon);
// IDI_APPLICATION or an icon of the program's own.
QIcon IconFromResource(int iconId);

class TQtPainterDC : public TDeviceContext {
 public:
  TQtPainterDC(QPainter& painter, QColor background);
  void DrawText(int x, int y, std::string_view text, const LOGFONT& font, COLORREF textColor,
                COLORREF backColor) override;
  void DrawIcon(int x, int y, const TIconResource& icon) override;

 private:
  QPainter& Painter;
};

}  // namespace ui::qt
