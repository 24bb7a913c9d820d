// Writes the program's icon as the PNGs of an icon theme. Each size comes
// from its own source: a small XPM drawn for exactly that size, copied pixel
// for pixel, or the SVG drawing, rendered at that size. Nothing is scaled
// from another size. A build tool, not part of the program.
//
//   vedanor_icon_export OUTDIR NAME SIZE=SOURCE...
// writes OUTDIR/SIZExSIZE/apps/NAME.png for each SIZE.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage Render(const QString& source, int size) {
  if (source.endsWith(QStringLiteral(".svg"))) {
    QSvgRenderer svg(source);
    if (!svg.isValid()) return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
  }
  return QImage(source, "XPM");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: vedanor_icon_export OUTDIR NAME SIZE=SOURCE...\n", stderr);
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const QString pair = QString::fromLocal8Bit(argv[i]);
    bool number = false;
    const int size = pair.section(u'=', 0, 0).toInt(&number);
    const QString source = pair.section(u'=', 1);
    if (!number || size <= 0 || source.isEmpty()) {
      std::fprintf(stderr, "vedanor_icon_export: %s is not SIZE=SOURCE\n", argv[i]);
      return 2;
    }
    const QImage image = Render(source, size);
    if (image.isNull()) {
      std::fprintf(stderr, "vedanor_icon_export: cannot read %s\n", qPrintable(source));
      return 1;
    }
    // A drawing made for another size is a mistake, not something to scale.
    if (image.size() != QSize(size, size)) {
      std::fprintf(stderr, "vedanor_icon_export: %s is %d x %d, not %d x %d\n", qPrintable(source), image.width(),
                   image.height(), size, size);
      return 1;
    }
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
    if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "vedanor_icon_export: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
