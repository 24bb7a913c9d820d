#include "ui/qt/qt_command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QHash>
#include <cstdio>

#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

// What QGuiApplication, QApplication and the xcb plugin take from a command
// line in Qt 6.4, with a value or without. They are declared so that the
// parser knows them; the toolkit reads them itself later.
constexpr const char* ToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "style", "stylesheet",
    "display", "name", "visual", "qmljsdebugger",
};
constexpr const char* ToolkitFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

bool TakesValue(const QString& name) {
  for (const char* withValue : ToolkitOptionsWithValue)
    if (name == QLatin1StringView(withValue)) return true;
  return false;
}

// "--name=value" and "-name" both name "name".
QString OptionName(const QString& argument) {
  qsizetype start = 0;
  while (start < argument.size() && start < 2 && argument[start] == u'-') ++start;
  const qsizetype end = argument.indexOf(u'=');
  return argument.mid(start, end < 0 ? -1 : end - start);
}

// The answer as the parser sees it, before it meets the terminal.
struct TAnswer {
  std::optional<int> ExitCode;
  QString Out, Err;
  QStringList ToolkitArguments;
};

TAnswer Refused(const char* win1251, const QString& argument) {
  return {2, {}, QStringLiteral("vedanor: ") + ToQString(win1251).arg(argument) + u'\n', {}};
}

// Names what was typed wrong; the parser's own error text is English.
TAnswer Mistake(const QCommandLineParser& parser, const QStringList& arguments, const TCommandLineTexts& texts) {
  const qsizetype endOfOptions = arguments.indexOf(QStringLiteral("--"));
  const QStringList options = arguments.mid(1, endOfOptions < 0 ? -1 : endOfOptions - 1);
  const QStringList unknown = parser.unknownOptionNames();
  for (const QString& argument : options)
    if (argument.startsWith(u'-') && argument != u'-' && unknown.contains(OptionName(argument)))
      return Refused(texts.UnknownOption, argument);
  // Only the last argument can lack its value.
  if (!options.isEmpty() && options.last().startsWith(u'-') && !options.last().contains(u'=') &&
      TakesValue(OptionName(options.last())))
    return Refused(texts.MissingValue, options.last());
  // What is left is a value given to an option that takes none, as in --help=yes.
  for (const QString& argument : options)
    if (argument.startsWith(u'-') && argument.contains(u'=') && !TakesValue(OptionName(argument)))
      return Refused(texts.UnknownOption, argument);
  return Refused(texts.UnknownOption, parser.errorText());
}

TAnswer Read(const QStringList& arguments, const TCommandLineTexts& texts) {
  QCommandLineParser parser;
  // Qt's options are single-dash words: -platform is one option, not -p -l -a ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  for (const char* name : ToolkitOptionsWithValue)
    parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
  for (const char* name : ToolkitFlags) parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

  if (!parser.parse(arguments)) return Mistake(parser, arguments, texts);
  if (parser.isSet(help)) return {0, ToQString(texts.Help), {}, {}};
  if (parser.isSet(version)) return {0, ToQString(texts.Version) + u'\n', {}, {}};
  if (!parser.positionalArguments().isEmpty())
    return Refused(texts.UnexpectedArgument, parser.positionalArguments().first());

  // Qt reads "-platform xcb" and "--platform xcb" but not "--platform=xcb":
  // every option is handed on in the first form, in the order it was typed.
  TAnswer start{std::nullopt, {}, {}, {arguments.value(0, QStringLiteral("vedanor"))}};
  QHash<QString, qsizetype> used;
  for (const QString& name : parser.optionNames()) {
    if (!TakesValue(name)) {
      start.ToolkitArguments << u'-' + name;
      continue;
    }
    const QString value = parser.values(name).value(used[name]++);
    // The QML debugger is the one that takes its value only after "=".
    if (name == QLatin1StringView("qmljsdebugger"))
      start.ToolkitArguments << u'-' + name + u'=' + value;
    else
      start.ToolkitArguments << u'-' + name << value;
  }
  return start;
}

}  // namespace

TCommandLineAnswer ReadCommandLine(const std::vector<std::string>& arguments, const TCommandLineTexts& texts) {
  QStringList in;
  for (const std::string& argument : arguments) in << QString::fromLocal8Bit(argument);
  if (in.isEmpty()) in << QStringLiteral("vedanor");
  const TAnswer answer = Read(in, texts);
  TCommandLineAnswer out{answer.ExitCode, answer.Out.toLocal8Bit().toStdString(),
                         answer.Err.toLocal8Bit().toStdString(), {}};
  for (const QString& argument : answer.ToolkitArguments)
    out.ToolkitArguments.push_back(argument.toLocal8Bit().toStdString());
  return out;
}

TCommandLineAnswer ReadCommandLine(int argc, char** argv, const TCommandLineTexts& texts) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
  TCommandLineAnswer answer = ReadCommandLine(arguments, texts);
  std::fputs(answer.Out.c_str(), stdout);
  std::fputs(answer.Err.c_str(), stderr);
  std::fflush(stdout);
  return answer;
}

}  // namespace ui::qt
