// What the backend does before and as the toolkit starts: the command line,
// read without a display, and Qt's own words in the program's language.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ui/qt/qt_command_line.h"
#include "ui/qt/qt_platform.h"

namespace {

const ui::qt::TCommandLineTexts Texts = {"HELP\n", "VERSION", "unknown %1", "missing %1", "extra %1"};

using TArguments = std::vector<std::string>;

struct TCommandLineCase {
  const char* Name;
  TArguments Arguments;  // after the program
  int ExitCode;          // -1: the program starts
  std::string Out, Err;
  TArguments Toolkit;  // after the program, when it starts
};

TArguments WithProgram(const TArguments& arguments) {
  TArguments all{"/usr/games/vedanor"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

const TCommandLineCase CommandLineCases[] = {
    {"Nothing", {}, -1, "", "", {}},
    {"LongHelp", {"--help"}, 0, "HELP\n", "", {}},
    {"ShortHelp", {"-h"}, 0, "HELP\n", "", {}},
    {"SingleDashHelp", {"-help"}, 0, "HELP\n", "", {}},
    {"LongVersion", {"--version"}, 0, "VERSION\n", "", {}},
    {"ShortVersion", {"-v"}, 0, "VERSION\n", "", {}},
    {"HelpWinsOverVersion", {"--version", "--help"}, 0, "HELP\n", "", {}},
    {"HelpAmongToolkitOptions", {"-platform", "xcb", "-h"}, 0, "HELP\n", "", {}},
    {"UnknownLongOption", {"--frobnicate"}, 2, "", "vedanor: unknown --frobnicate\n", {}},
    {"UnknownShortOption", {"-x"}, 2, "", "vedanor: unknown -x\n", {}},
    {"ShortOptionsDoNotCombine", {"-hv"}, 2, "", "vedanor: unknown -hv\n", {}},
    {"UnknownAfterAGoodOne", {"-platform", "xcb", "--frob=1"}, 2, "", "vedanor: unknown --frob=1\n", {}},
    {"ValueForAFlag", {"--help=yes"}, 2, "", "vedanor: unknown --help=yes\n", {}},
    {"ValueMissingAtTheEnd", {"-platform"}, 2, "", "vedanor: missing -platform\n", {}},
    {"ValueMissingLongForm", {"-reverse", "--style"}, 2, "", "vedanor: missing --style\n", {}},
    {"AFileName", {"notes.txt"}, 2, "", "vedanor: extra notes.txt\n", {}},
    {"AnOptionAfterTheEndOfOptions", {"--", "--help"}, 2, "", "vedanor: extra --help\n", {}},
    {"ToolkitOptionsGoOnInOrder", {"-platform", "xcb", "-display", ":1", "-reverse"}, -1, "", "",
     {"-platform", "xcb", "-display", ":1", "-reverse"}},
    {"DoubleDashAndEqualsBecomeQtsForm", {"--platform=wayland", "--style", "fusion", "--widgetcount"}, -1, "", "",
     {"-platform", "wayland", "-style", "fusion", "-widgetcount"}},
    {"ARepeatedOptionKeepsBothValues", {"-style=fusion", "-qwindowtitle", "T", "-style", "windows"}, -1, "", "",
     {"-style", "fusion", "-qwindowtitle", "T", "-style", "windows"}},
    {"TheQmlDebuggerKeepsItsEquals", {"-qmljsdebugger=port:1234"}, -1, "", "", {"-qmljsdebugger=port:1234"}},
};

void PrintTo(const TCommandLineCase& c, std::ostream* out) { *out << c.Name; }

class CommandLine : public testing::TestWithParam<TCommandLineCase> {};

TEST_P(CommandLine, AnswersOrHandsTheToolkitItsOptions) {
  const TCommandLineCase& c = GetParam();
  const ui::qt::TCommandLineAnswer answer = ui::qt::ReadCommandLine(WithProgram(c.Arguments), Texts);
  EXPECT_EQ(answer.ExitCode.value_or(-1), c.ExitCode);
  EXPECT_EQ(answer.Out, c.Out);
  EXPECT_EQ(answer.Err, c.Err);
  if (c.ExitCode < 0) {
    EXPECT_EQ(answer.ToolkitArguments, WithProgram(c.Toolkit));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(CommandLineCases),
                         [](const testing::TestParamInfo<TCommandLineCase>& info) { return info.param.Name; });

TEST(CommandLineMistake, NamesAnUnknownOptionInUnicodeAsTyped) {
  const ui::qt::TCommandLineAnswer answer = ui::qt::ReadCommandLine(TArguments{"vedanor", "--цвет"}, Texts);
  EXPECT_EQ(answer.ExitCode.value_or(-1), 2);
  EXPECT_EQ(answer.Err, "vedanor: unknown --цвет\n");
}

// The edit's context menu as Debian's qtbase_ru.qm words it, separators left out.
TEST(ToolkitTranslation, TurnsTheEditMenuRussian) {
  QLineEdit edit;
  const auto texts = [&edit] {
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList out;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) out << action->text().section(u'\t', 0, 0);
    return out;
  };
  ASSERT_EQ(texts().value(0), QStringLiteral("&Undo")) << "a translation was already installed";

  QTranslator translator;
  ASSERT_TRUE(ui::qt::LoadToolkitTranslation(translator)) << "qtbase_ru.qm is missing: install qt6-translations-l10n";
  QCoreApplication::installTranslator(&translator);
  const QStringList russian = texts();
  QCoreApplication::removeTranslator(&translator);

  const QStringList expected = {"&Отменить действие", "&Повторить действие", "&Вырезать", "&Копировать",
                                "В&ставить", "Удалить", "Выделить всё"};
  EXPECT_EQ(russian, expected) << russian.join(" | ").toStdString();
  EXPECT_EQ(texts().value(0), QStringLiteral("&Undo")) << "removing the translation brings English back";
}

}  // namespace
