// Linked into the program by the benchmark build (VEDANOR_STARTUP_PROBE): every
// paint of the main window's client area prints the probe's line. It watches
// the paints from outside the window's classes, so the program for users has
// no hook for it.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "bench/startup_probe.h"

namespace {

class TPaintProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::Paint || Delivering || !target->inherits("ui::qt::TQtClientArea")) return false;
    // The paint is delivered here, so that the line tells when it has been drawn.
    Delivering = true;
    QCoreApplication::sendEvent(target, event);
    Delivering = false;
    bench::NotePaint();
    return true;
  }

 private:
  bool Delivering = false;
};

void InstallPaintProbe() { qApp->installEventFilter(new TPaintProbe(qApp)); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallPaintProbe)
