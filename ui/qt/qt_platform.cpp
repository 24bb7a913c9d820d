#include "ui/qt/qt_platform.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/qt_screen.h"

namespace ui::qt {

namespace {

QStringList* StartupMessages = nullptr;

// While the toolkit starts, its complaints are held back: if it cannot start
// at all, one line says why; if it can, they are passed on as they were.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs("vedanor: cannot open a window: no display is available (is DISPLAY or WAYLAND_DISPLAY set?)\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (StartupMessages != nullptr) StartupMessages->append(message);
}

}  // namespace

TQtPlatform::TQtPlatform(const char* programName) : Argv{const_cast<char*>(programName), nullptr} {
  QStringList held;
  StartupMessages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  App = std::make_unique<QApplication>(Argc, Argv);
  // Lets the desktop match the window to its installed entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("ru.vedanor.Vedanor"));
  qInstallMessageHandler(previous);
  StartupMessages = nullptr;
  for (const QString& message : held) std::fprintf(stderr, "%s\n", qPrintable(message));
  QtScreen = std::make_unique<TQtScreen>();
  SetScreen(QtScreen.get());
}

TQtPlatform::~TQtPlatform() {
  SetScreen(nullptr);
  QtScreen.reset();
  App.reset();
}

}  // namespace ui::qt
