#include "ui/qt/qt_painter_dc.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRawFont>
#include <QStyle>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>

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
    // Where a font package ships a face both as Type 1 and as OpenType (the
    // URW faces do), the toolkit may take either; the Type 1 file costs a
    // start-up most of a millisecond of decrypting, the OpenType one is read
    // as it is needed.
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

namespace {

// The face and style of a LOGFONT at the size its height names. A negative
// height is the em; a positive one is the cell, and the font comes at that
// many pixels, measured: pixelSize gets the em that makes the cell so high
// (0 when the font is already at its size).
QFont MeasuredFont(const LOGFONT& logFont, int& pixelSize) {
  QFont font;
  SetInstalledFamily(font, FamiliesFor(logFont));
  font.setWeight(logFont.lfWeight >= 600 ? QFont::Bold : logFont.lfWeight > 0 && logFont.lfWeight < 350 ? QFont::Light : QFont::Normal);
  font.setItalic(logFont.lfItalic != 0);
  font.setUnderline(logFont.lfUnderline != 0);
  font.setStrikeOut(logFont.lfStrikeOut != 0);
  if ((logFont.lfPitchAndFamily & 0xF0) == FF_MODERN) font.setStyleHint(QFont::TypeWriter);
  pixelSize = 0;
  const int height = logFont.lfHeight;
  if (height < 0) {
    font.setPixelSize(-height);  // the character height, without internal leading
  } else if (height > 0) {
    // The cell height: scale the em so ascent plus descent come to it.
    font.setPixelSize(height);
    const int cell = QFontMetrics(font).height();
    if (cell > 0 && cell != height) pixelSize = std::max(1, height * height / cell);
  }
  return font;
}

}  // namespace

QFont FontFromLogFont(const LOGFONT& logFont) {
  int pixelSize = 0;
  QFont font = MeasuredFont(logFont, pixelSize);
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  return font;
}

namespace {

// What a LOGFONT draws with: the font, and for a face without fallbacks the
// same face as a raw font, which draws without the toolkit matching it anew.
struct TDrawingFont {
  QFont Font;
  QRawFont Raw;
};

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

// The fonts made for LOGFONTs and the pictures decoded from icon resources so
// far, for the application's life: the banner's face is matched and measured,
// and the icon read, once, not at every paint.
class TMadeOnce : public QObject {
 public:
  using QObject::QObject;

  static TMadeOnce& Instance() {
    // Owned by the application, so that no font or pixmap outlives it.
    static QPointer<TMadeOnce> made;
    if (made == nullptr) made = new TMadeOnce(qApp);
    return *made;
  }

  const TDrawingFont& Font(const LOGFONT& logFont) {
    for (const auto& [key, font] : Fonts)
      if (std::memcmp(&key, &logFont, offsetof(LOGFONT, lfFaceName)) == 0 &&
          std::strncmp(key.lfFaceName, logFont.lfFaceName, LF_FACESIZE) == 0)
        return font;
    int pixelSize = 0;
    TDrawingFont made{MeasuredFont(logFont, pixelSize), {}};
    if ((made.Font.styleStrategy() & QFont::NoFontMerging) != 0) {
      // The face that measured the cell, taken to the em it gave; the toolkit
      // would match and set up the face anew for the new size.
      made.Raw = QRawFont::fromFont(made.Font);
      if (pixelSize > 0) made.Raw.setPixelSize(pixelSize);
    }
    if (pixelSize > 0) made.Font.setPixelSize(pixelSize);
    Fonts.emplace_back(logFont, std::move(made));
    return Fonts.back().second;
  }

  const QPixmap& Pixmap(const TIconResource& icon) {
    for (const auto& [key, pixmap] : Pixmaps)
      if (key == &icon) return pixmap;
    Pixmaps.emplace_back(&icon, QPixmap::fromImage(ImageOf(icon)));
    return Pixmaps.back().second;
  }

 private:
  std::deque<std::pair<LOGFONT, TDrawingFont>> Fonts;
  std::deque<std::pair<const TIconResource*, QPixmap>> Pixmaps;
};

}  // namespace

QPixmap PixmapFromResource(const TIconResource& icon) { return TMadeOnce::Instance().Pixmap(icon); }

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
  const TDrawingFont& made = TMadeOnce::Instance().Font(font);
  const QString qtext = ToQString(text);
  // The point is the top-left corner of the cells, and the cells are opaque.
  Painter.setPen(ToQColor(textColor));
  if (!made.Raw.isValid()) {
    const QFontMetrics metrics(made.Font);
    Painter.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()), ToQColor(backColor));
    Painter.setFont(made.Font);
    Painter.drawText(x, y + metrics.ascent(), qtext);
    return;
  }
  const QList<quint32> glyphs = made.Raw.glyphIndexesForString(qtext);
  const QList<QPointF> advances = made.Raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
  const int ascent = qRound(made.Raw.ascent());
  QList<QPointF> positions;
  QPointF pen;
  for (const QPointF& advance : advances) {
    positions << pen;
    pen += advance;
  }
  Painter.fillRect(QRect(x, y, qRound(pen.x()), ascent + qRound(made.Raw.descent())), ToQColor(backColor));
  QGlyphRun run;
  run.setRawFont(made.Raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(made.Font.underline());
  run.setStrikeOut(made.Font.strikeOut());
  Painter.drawGlyphRun(QPointF(x, y + ascent), run);
}

void TQtPainterDC::DrawIcon(int x, int y, const TIconResource& icon) {
  Painter.drawPixmap(x, y, PixmapFromResource(icon));
}

void TQtPreparingDC::DrawText(int, int, std::string_view, const LOGFONT& font, COLORREF, COLORREF) {
  TMadeOnce::Instance().Font(font);
}

void TQtPreparingDC::DrawIcon(int, int, const TIconResource& icon) { TMadeOnce::Instance().Pixmap(icon); }

}  // namespace ui::qt
