// The exported theme icons are icon 100 itself, enlarged without blurring:
// each pixel of an N x N PNG is the source pixel at (x * 32 / N, y * 32 / N).

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>

#include "ui/icon100.xpm"

namespace {

constexpr int ExportedSizes[] = {VEDANOR_ICON_SIZES};

QString PngPath(int size) {
  return QStringLiteral(VEDANOR_ICON_DIR "/%1x%1/apps/" VEDANOR_APP_ID ".png").arg(size);
}

class IconExport : public ::testing::TestWithParam<int> {};

TEST_P(IconExport, EveryPixelIsItsSourcePixel) {
  const QImage source(icon100_xpm);
  ASSERT_EQ(source.size(), QSize(32, 32));
  const int size = GetParam();
  const QImage png(PngPath(size), "PNG");
  ASSERT_FALSE(png.isNull()) << qPrintable(PngPath(size));
  ASSERT_EQ(png.size(), QSize(size, size));

  const int factor = size / source.width();
  int wrong = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const QRgb want = source.pixel(x / factor, y / factor);
      const QRgb got = png.pixel(x, y);
      if (got != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is #" << std::hex << got << ", source #" << want;
    }
  EXPECT_EQ(wrong, 0) << "pixels that differ from their source pixel";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconExport, ::testing::ValuesIn(ExportedSizes),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "px"; });

}  // namespace
