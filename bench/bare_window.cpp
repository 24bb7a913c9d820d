// The yardstick for Веданор's start-up: a bare Qt Widgets main window of the
// same size and place with a menu of two items and an empty client area,
// built with the same compiler, flags and Qt.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "bench/startup_probe.h"

namespace {

class TBareClientArea : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { bench::ReportFirstPaint(); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Menu"));
  menu->addAction(QStringLiteral("&First"));
  menu->addAction(QStringLiteral("&Quit"), &app, &QCoreApplication::quit);
  window.setCentralWidget(new TBareClientArea);
  window.resize(450, 250);
  window.move(175, 180);
  window.show();
  return app.exec();
}
