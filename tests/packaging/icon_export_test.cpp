// The theme icons: every size a desktop asks for, each its own drawing of
// the same picture (two candles, the gold mirror, the fan of cards on dark
// green), and the small ones exactly as drawn, never scaled.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <string>

#include "packaging/icons/ru.vedanor.Vedanor-16.xpm"
#include "packaging/icons/ru.vedanor.Vedanor-22.xpm"
#include "packaging/icons/ru.vedanor.Vedanor-24.xpm"
#include "resources/icon100.xpm"

namespace {

// The sizes the freedesktop icon theme and the common desktops ask for.
constexpr int DesktopSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage Exported(int size) {
  return QImage(QStringLiteral(VEDANOR_ICON_DIR "/%1x%1/apps/" VEDANOR_APP_ID ".png").arg(size), "PNG");
}

int DifferingPixels(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int wrong = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col)
      if (x.pixel(col, row) != y.pixel(col, row)) ++wrong;
  return wrong;
}

struct TDrawn {
  int Size;
  const char* const* Xpm;
};
const TDrawn DrawnSizes[] = {
    {16, vedanor_16_xpm}, {22, vedanor_22_xpm}, {24, vedanor_24_xpm}, {32, icon100_xpm}};

TEST(ThemeIcons, TheSmallSizesAreTheirDrawingsPixelForPixel) {
  for (const TDrawn& drawn : DrawnSizes) {
    SCOPED_TRACE(drawn.Size);
    const QImage source(drawn.Xpm);
    ASSERT_EQ(source.size(), QSize(drawn.Size, drawn.Size)) << "a drawing for another size";
    const QImage png = Exported(drawn.Size);
    ASSERT_EQ(png.size(), source.size());
    EXPECT_EQ(DifferingPixels(png, source), 0);
  }
}

// What a region of the picture shows, by colour.
enum class TKind { Ground, Flame, Gold, Wax, Glass, Red, White, Grey, Black, Other };

TKind Classify(QRgb pixel) {
  if (qAlpha(pixel) < 128) return TKind::Other;
  const QColor c(pixel);
  const int r = c.red(), g = c.green(), b = c.blue();
  if (r < 60 && g < 60 && b < 60) return TKind::Black;
  if (r > 235 && g > 235 && b > 235) return TKind::White;
  if (g > r + 15 && g > b + 10 && g < 140) return TKind::Ground;
  if (r > 180 && g < 80 && b < 80) return TKind::Red;
  // Orange and bright yellow burn; the deeper yellow is the mirror's gold.
  if (r > 200 && b < 110 && g > 90 && r - b > 120) return c.hue() < 38 || g > 215 ? TKind::Flame : TKind::Gold;
  if (r > 220 && g > 200 && r - b > 20 && b > 120) return TKind::Wax;
  if (b > r + 20 && b > 120) return TKind::Glass;
  if (r > 190 && g > 190 && b > 190) return TKind::Grey;
  return TKind::Other;
}

// Share of the region, in per cent, that is of the kind.
int Share(const QImage& image, QRectF fraction, TKind kind) {
  const int size = image.width();
  const QRect region(static_cast<int>(fraction.left() * size), static_cast<int>(fraction.top() * size),
                     std::max(1, static_cast<int>(fraction.width() * size)),
                     std::max(1, static_cast<int>(fraction.height() * size)));
  int count = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x)
      if (Classify(image.pixel(x, y)) == kind) ++count;
  return 100 * count / (region.width() * region.height());
}

struct TFeature {
  const char* What;
  QRectF Where;  // fractions of the icon's side
  TKind Kind;
  int AtLeast;  // per cent of the region
};
// Where each part of the picture lies, as the picture is composed.
const TFeature Features[] = {
    {"a flame over the left candle", {0.0, 0.0, 0.22, 0.25}, TKind::Flame, 5},
    {"a flame over the right candle", {0.78, 0.0, 0.22, 0.25}, TKind::Flame, 5},
    {"the left candle's wax", {0.0, 0.3, 0.22, 0.2}, TKind::Wax, 4},
    {"the right candle's wax", {0.78, 0.3, 0.22, 0.2}, TKind::Wax, 4},
    {"the mirror's gold frame", {0.3, 0.0, 0.4, 0.5}, TKind::Gold, 4},
    {"the mirror's glass", {0.4, 0.1, 0.2, 0.3}, TKind::Glass, 30},
    {"the heart on the middle card", {0.42, 0.68, 0.16, 0.14}, TKind::Red, 12},
    {"the middle card's white", {0.35, 0.55, 0.3, 0.4}, TKind::White, 15},
    {"the left card", {0.0, 0.65, 0.3, 0.3}, TKind::Grey, 10},
    {"the right card", {0.7, 0.65, 0.3, 0.3}, TKind::Grey, 10},
    {"a spade on the left card", {0.0, 0.65, 0.3, 0.3}, TKind::Black, 15},
    {"the green ground between candle and mirror", {0.2, 0.2, 0.1, 0.3}, TKind::Ground, 30},
};

class ThemeIcon : public testing::TestWithParam<int> {};

TEST_P(ThemeIcon, ShowsThePictureAtItsSize) {
  const int size = GetParam();
  const QImage png = Exported(size);
  ASSERT_FALSE(png.isNull()) << "no " << size << " px icon";
  ASSERT_EQ(png.size(), QSize(size, size));
  for (const TFeature& feature : Features)
    EXPECT_GE(Share(png, feature.Where, feature.Kind), feature.AtLeast) << feature.What;
  // Only the rounded corners may be see-through.
  EXPECT_EQ(qAlpha(png.pixel(size / 2, size / 2)), 255);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIcon, testing::ValuesIn(DesktopSizes),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "px"; });

}  // namespace
