// Writes the program's 32 x 32 icon as the PNGs of an icon theme, enlarged
// by whole factors only, each source pixel becoming a square block, so the
// picture stays as sharp as the program shows it. A build tool, not part of
// the program.
//
//   vedanor_icon_export ICON.xpm OUTDIR NAME SIZE...
// writes OUTDIR/SIZExSIZE/apps/NAME.png for each SIZE.

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: vedanor_icon_export ICON.xpm OUTDIR NAME SIZE...\n", stderr);
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]), "XPM");
  if (source.isNull() || source.width() != source.height()) {
    std::fprintf(stderr, "vedanor_icon_export: %s is not a square XPM image\n", argv[1]);
    return 1;
  }
  const QString outDir = QString::fromLocal8Bit(argv[2]);
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < source.width() || size % source.width() != 0) {
      std::fprintf(stderr, "vedanor_icon_export: %s is not a whole multiple of %d\n", argv[i], source.width());
      return 1;
    }
    // FastTransformation is nearest-neighbour: with a whole factor it copies
    // pixels and never blends two colours into a third.
    const QImage scaled = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
    if (!QDir().mkpath(dir) || !scaled.save(file, "PNG")) {
      std::fprintf(stderr, "vedanor_icon_export: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
