#include "ui/qt/qt_painter_dc.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ui/qt/qt_text.h"

namespace ui::qt {

QColor ClassBackground() { return QApplication::palette().color(QPalette::Base); }

QColor ToQColor(COLORREF color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

namespace {

QStringList FamiliesFor(const LOGFONT& font) {
  const QString face = ToQString(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
  QStringList families{face};
  const QString lower = face.toLower();
  if (lower.startsWith(QStringLiteral("courier")))
    families << QStringLiteral("Nimbus Mono PS") << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono")
             << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Monospace");
  else if (lower == QStringLiteral("system"))
    families << QApplication::font().family();
  else
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans") << QStringLiteral("Sans Serif");
  return families;
}

// The foundries under which fontconfig lists an OpenType file (TrueType or
// CFF outlines) of the family.
QStringList OpenTypeFoundries(const QString& family) {
  QStringList foundries;
  FcPattern* pattern = FcPatternCreate();
  const QByteArray name = family.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcObjectSet* wanted = FcObjectSetBuild(FC_FOUNDRY, FC_FONTFORMAT, nullptr);
  if (FcFontSet* fonts = FcFontList(nullptr, pattern, wanted)) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* format = nullptr;
      FcChar8* foundry = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          FcPatternGetString(fonts->fonts[i], FC_FOUNDRY, 0, &foundry) != FcResultMatch)
        continue;
      const QLatin1String kind(reinterpret_cast<const char*>(format));
      if (kind == QLatin1String("TrueType") || kind == QLatin1String("CFF"))
        foundries << QString::fromUtf8(reinterpret_cast<const char*>(foundry));
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return foundries;
}

}  // namespace

void SetInstalledFamily(QFont& font, const QStringList& families) {
  // The database lists a family once for each foundry that has it, as "Family [Foundry]".
  const QStringList installed = QFontDatabase::families(QFontDatabase::Cyrillic);
  for (const QString& family : families) {
    QStringList given;
    for (const QString& name : installed)
      if (QStringView(name).left(name.indexOf(QLatin1String(" ["))).compare(family, Qt::CaseInsensitive) == 0)
        given << name;
    if (given.isEmpty()) continue;
    // Where a package ships a face as Type 1 and as OpenType (the URW faces), take the OpenType
    // file: the Type 1 one costs every start-up about a millisecond (5 % of it) of decrypting.
    QString chosen = family;
    if (given.size() > 1)
      for (const QString& foundry : OpenTypeFoundries(family))
        for (const QString& name : given)
          if (name.endsWith(QLatin1String(" [") + foundry + QLatin1Char(']'), Qt::CaseInsensitive)) chosen = name;
    font.setFamilies({chosen});
    font.setStyleStrategy(QFont::NoFontMerging);
    return;
  }
  font.setFamilies(families);
}

QFont InFaceAlone(const QFont& font, const QStringList& texts) {
  QFont alone = font;
  alone.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
  const QFontMetrics metrics(alone);
  for (const QString& text : texts)
    for (const QChar letter : text)
      if (!letter.isSpace() && !metrics.inFont(letter)) return font;
  return alone;
}

void ShowInFaceAlone(QWidget& widget, const QStringList& texts) {
  const QFont own = widget.font();
  if (InFaceAlone(own, texts).styleStrategy() == own.styleStrategy()) return;
  // Only the strategy is set: family and size still follow the desktop.
  QFont alone;
  alone.setStyleStrategy(QFont::StyleStrategy(own.styleStrategy() | QFont::NoFontMerging));
  widget.setFont(alone);
}

QString Win1251Letters() {
  std::string letters;
  for (int byte = 0x21; byte <= 0xFF; ++byte)
    if (byte != 0x7F && byte != 0x98 && byte != 0xA0 && byte != 0xAD) letters += static_cast<char>(byte);
  return ToQString(letters);
}

// The face and style of a LOGFONT at the size its height names: a negative
// height is the em, a positive one the cell, and the font comes at that many
// pixels, measured.
QFont FontFromLogFont(const LOGFONT& logFont) {
  QFont font;
  SetInstalledFamily(font, FamiliesFor(logFont));
  font.setWeight(logFont.lfWeight >= 600 ? QFont::Bold : logFont.lfWeight > 0 && logFont.lfWeight < 350 ? QFont::Light : QFont::Normal);
  font.setItalic(logFont.lfItalic != 0);
  font.setUnderline(logFont.lfUnderline != 0);
  font.setStrikeOut(logFont.lfStrikeOut != 0);
  if ((logFont.lfPitchAndFamily & 0xF0) == FF_MODERN) font.setStyleHint(QFont::TypeWriter);
  const int height = logFont.lfHeight;
  if (height < 0) {
    font.setPixelSize(-height);  // the character height, without internal leading
  } else if (height > 0) {
    // The cell height: scale the em so ascent plus descent come to it. Every
    // size measured is a face set up, half a millisecond of start-up; so the
    // first is the em the packaged Courier face (its cell 1.4 em) would want,
    // kept where it proves right, and any other face is measured at the cell.
    const int guess = std::max(1, height * 5 / 7);
    font.setPixelSize(guess);
    if (const int cell = QFontMetrics(font).height(); cell > 0 && height * guess / cell == guess) return font;
    font.setPixelSize(height);
    const int cell = QFontMetrics(font).height();
    if (cell > 0 && cell != height) font.setPixelSize(std::max(1, height * height / cell));
  }
  return font;
}

namespace {

// The resource's pixels as Qt's image: opaque ones as RGB32, as Qt's own XPM
// reader makes them, so the icon is drawn as it always was.
QImage ImageOf(const TIconResource& icon) {
  bool opaque = true;
  for (int i = 0; i < icon.Width * icon.Height; ++i) opaque = opaque && (icon.Pixels[i] >> 24) == 0xFF;
  QImage image(icon.Width, icon.Height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  for (int y = 0; y < icon.Height; ++y)
    std::memcpy(image.scanLine(y), icon.Pixels + static_cast<std::ptrdiff_t>(y) * icon.Width,
                static_cast<std::size_t>(icon.Width) * sizeof(std::uint32_t));
  return image;
}

}  // namespace

QPixmap PixmapFromResource(const TIconResource& icon) { return QPixmap::fromImage(ImageOf(icon)); }

QIcon IconFromResource(int iconId) {
  if (const TIconResource* icon = FindIcon(iconId)) {
    // A double size by whole pixels, so the drawing stays sharp on
    // high-density screens instead of being smoothed into a blur. Larger
    // ones cost start-up time and the installed theme icons serve them.
    const QPixmap pixmap = PixmapFromResource(*icon);
    QIcon qicon(pixmap);
    qicon.addPixmap(pixmap.scaled(pixmap.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return qicon;
  }
  return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
}

TQtPainterDC::TQtPainterDC(QPainter& painter, QColor background) : Painter(painter) {
  BackColor = RGB(background.red(), background.green(), background.blue());
}

void TQtPainterDC::DrawText(int x, int y, std::string_view text, const LOGFONT& font, COLORREF textColor,
                            COLORREF backColor) {
  const QFont qfont = FontFromLogFont(font);
  // The point is the top-left corner of the cells, and the cells are opaque:
  // the toolkit fills them itself, ascent to descent over the text's advance.
  Painter.setPen(ToQColor(textColor));
  Painter.setBackgroundMode(Qt::OpaqueMode);
  Painter.setBackground(ToQColor(backColor));
  Painter.setFont(qfont);
  Painter.drawText(x, y + QFontMetrics(qfont).ascent(), ToQString(text));
}

void TQtPainterDC::DrawIcon(int x, int y, const TIconResource& icon) {
  Painter.drawPixmap(x, y, PixmapFromResource(icon));
}

}  // namespace ui::qt
