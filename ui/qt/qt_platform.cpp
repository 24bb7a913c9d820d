#include "ui/qt/qt_platform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/qt_screen.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

struct THeldMessage {
  QtMsgType Type;
  QString Text;       // as Qt said it
  QString Formatted;  // as Qt's own handler would print it
};

QList<THeldMessage>* StartupMessages = nullptr;
const char* CannotOpenWindow = nullptr;

// Qt's last word when no platform opens is a generic "failed to start"; what
// it said before names the cause: a plugin it could not find, a display it
// could not reach. Those go on the one line, in order.
QString StartupFailure(const QList<THeldMessage>& held, const QString& fatal) {
  QStringList reasons;
  for (const THeldMessage& message : held) {
    if (message.Type == QtDebugMsg) continue;
    QString reason = message.Text.simplified();
    while (reason.endsWith(u'.')) reason.chop(1);
    if (!reason.isEmpty()) reasons << reason;
  }
  if (reasons.isEmpty()) reasons << fatal.simplified();
  return reasons.join(QStringLiteral("; "));
}

// While the toolkit starts, its complaints are held back: if it cannot start
// at all, one line says why; if it can, they are passed on as they were.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const QList<THeldMessage> held = StartupMessages != nullptr ? *StartupMessages : QList<THeldMessage>{};
    const QString reason = StartupFailure(held, message);
    const QString line = QStringLiteral("vedanor: ") + ToQString(CannotOpenWindow).arg(reason);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (StartupMessages != nullptr) StartupMessages->append({type, message, qFormatLogMessage(type, context, message)});
}

}  // namespace

bool LoadToolkitTranslation(QTranslator& translator) {
  return translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

TQtPlatform::TQtPlatform(const std::vector<std::string>& arguments, const char* cannotOpenWindow)
    : Arguments(arguments) {
  if (Arguments.empty()) Arguments.emplace_back("vedanor");
  CannotOpenWindow = cannotOpenWindow;
  for (std::string& argument : Arguments) Argv.push_back(argument.data());
  Argc = static_cast<int>(Argv.size());
  Argv.push_back(nullptr);
  QList<THeldMessage> held;
  StartupMessages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  App = std::make_unique<QApplication>(Argc, Argv.data());
  // Lets the desktop match the window to its installed entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(VEDANOR_APP_ID));
  qInstallMessageHandler(previous);
  StartupMessages = nullptr;
  for (const THeldMessage& message : held) std::fprintf(stderr, "%s\n", message.Formatted.toLocal8Bit().constData());
  // Without it the edits' menus say Undo, Copy, Paste in a Russian program.
  QtTranslation = std::make_unique<QTranslator>();
  if (LoadToolkitTranslation(*QtTranslation)) QCoreApplication::installTranslator(QtTranslation.get());
  QtScreen = std::make_unique<TQtScreen>();
  SetScreen(QtScreen.get());
}

// QApplication takes its options out of argc and argv as it starts.
std::vector<std::string> TQtPlatform::LeftArguments() const {
  std::vector<std::string> left;
  for (int i = 1; i < Argc && Argv[static_cast<std::size_t>(i)] != nullptr; ++i)
    left.emplace_back(Argv[static_cast<std::size_t>(i)]);
  return left;
}

TQtPlatform::~TQtPlatform() {
  SetScreen(nullptr);
  QtScreen.reset();
  if (App) QCoreApplication::removeTranslator(QtTranslation.get());
  QtTranslation.reset();
  App.reset();
}

}  // namespace ui::qt
