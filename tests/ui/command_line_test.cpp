#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "ui/command_line.h"
#include "ui/win1251.h"

using namespace ui::literals;

namespace {

const ui::TCommandLineTexts Texts = {"HELP\n", "VERSION", "unknown %1", "extra %1", "cannot write"};

using TArguments = std::vector<std::string>;
using ui::TCommandLineStage;
constexpr TCommandLineStage Before = TCommandLineStage::BeforeToolkit;
constexpr TCommandLineStage After = TCommandLineStage::AfterToolkit;

struct TCommandLineCase {
  const char* Name;
  TCommandLineStage Stage;
  TArguments Arguments;  // after the program; after the toolkit, what it left
  int ExitCode;          // -1: the program starts
  std::string Out, Err;
};

const TCommandLineCase CommandLineCases[] = {
    {"NothingBefore", Before, {}, -1, "", ""},
    {"NothingAfter", After, {}, -1, "", ""},
    {"LongHelp", Before, {"--help"}, 0, "HELP\n", ""},
    {"ShortHelp", Before, {"-h"}, 0, "HELP\n", ""},
    {"SingleDashHelp", Before, {"-help"}, 0, "HELP\n", ""},
    {"LongVersion", Before, {"--version"}, 0, "VERSION\n", ""},
    {"ShortVersion", Before, {"-v"}, 0, "VERSION\n", ""},
    {"HelpWinsOverVersion", Before, {"--version", "--help"}, 0, "HELP\n", ""},
    {"HelpAmongToolkitOptions", Before, {"-platform", "xcb", "-h"}, 0, "HELP\n", ""},
    {"HelpAmongUnknownOptions", Before, {"--frobnicate", "-h"}, 0, "HELP\n", ""},
    {"ValueForAFlag", Before, {"--help=yes"}, 2, "", "vedanor: unknown --help=yes\n"},
    {"ValueForTheShortFlag", Before, {"-reverse", "-v=1"}, 2, "", "vedanor: unknown -v=1\n"},
    {"ValueForAFlagAfter", After, {"--version=2"}, 2, "", "vedanor: unknown --version=2\n"},
    // Before the toolkit, only it knows whether these are its own.
    {"OthersAreLeftForTheToolkit", Before, {"-platform", "xcb", "--frob", "notes.txt", "-hv"}, -1, "", ""},
    {"AfterTheEndOfOptionsNothingIsAnOption", Before, {"--", "--help"}, -1, "", ""},
    {"UnknownLongOption", After, {"--frobnicate"}, 2, "", "vedanor: unknown --frobnicate\n"},
    {"UnknownShortOption", After, {"-x"}, 2, "", "vedanor: unknown -x\n"},
    {"ShortOptionsDoNotCombine", After, {"-hv"}, 2, "", "vedanor: unknown -hv\n"},
    {"AToolkitOptionLackingItsValue", After, {"-platform"}, 2, "", "vedanor: unknown -platform\n"},
    {"TheFirstWrongOneIsNamed", After, {"--frob=1", "notes.txt"}, 2, "", "vedanor: unknown --frob=1\n"},
    {"AFileName", After, {"notes.txt"}, 2, "", "vedanor: extra notes.txt\n"},
    {"ADashAlone", After, {"-"}, 2, "", "vedanor: extra -\n"},
    {"AnOptionAfterTheEndOfOptions", After, {"--", "--help"}, 2, "", "vedanor: extra --help\n"},
    {"TheEndOfOptionsAlone", After, {"--"}, -1, "", ""},
};

void PrintTo(const TCommandLineCase& c, std::ostream* out) { *out << c.Name; }

class CommandLine : public testing::TestWithParam<TCommandLineCase> {};

TEST_P(CommandLine, AnswersOrLetsTheProgramStart) {
  const TCommandLineCase& c = GetParam();
  const ui::TCommandLineAnswer answer = ui::ReadCommandLine(c.Arguments, c.Stage, Texts);
  EXPECT_EQ(answer.ExitCode.value_or(-1), c.ExitCode);
  EXPECT_EQ(answer.Out, c.Out);
  EXPECT_EQ(answer.Err, c.Err);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(CommandLineCases),
                         [](const testing::TestParamInfo<TCommandLineCase>& info) { return info.param.Name; });

TEST(CommandLineTexts, AreTheProgramsInUtf8WithTheArgumentAsTyped) {
  const ui::TCommandLineTexts russian = {"Справка\n"_cp1251, "Веданор 1.0"_cp1251,
                                         "неизвестный параметр «%1»"_cp1251, "лишний «%1»"_cp1251, ""};
  const TArguments unknown{"--цвет"};
  EXPECT_EQ(ui::ReadCommandLine(unknown, After, russian).Err, "vedanor: неизвестный параметр «--цвет»\n");
  EXPECT_EQ(ui::ReadCommandLine(TArguments{"-h"}, Before, russian).Out, "Справка\n");
  EXPECT_EQ(ui::ReadCommandLine(TArguments{"-v"}, Before, russian).Out, "Веданор 1.0\n");
}

// What a refusal quotes of an argument: what a terminal would obey or could
// not decode escaped, everything else as typed.
struct TPrintableCase {
  const char* Name;
  std::string Argument;
  std::string Shown;
};

const TPrintableCase PrintableCases[] = {
    {"Plain", "notes.txt", "notes.txt"},
    {"Cyrillic", "сон.txt", "сон.txt"},
    {"ABackslashStays", "C:\\сны\\x1b", "C:\\сны\\x1b"},
    {"TitleSequence", "a\x1b]0;pwn\x07", "a\\e]0;pwn\\x07"},
    {"EveryC0Control", std::string("\0\x01\t\n\r\x1f", 6), "\\x00\\x01\\x09\\x0a\\x0d\\x1f"},
    {"Delete", "a\x7f", "a\\x7f"},
    {"C1AsUtf8", "\xc2\x80\xc2\x85\xc2\x9b" "2J\xc2\x9f", "\\x80\\x85\\x9b" "2J\\x9f"},
    {"AfterTheC1Range", "\xc2\xa0\xc2\xbb", "\xc2\xa0\xc2\xbb"},
    {"C1AsALoneByte", "\x9b" "2J", "\\x9b" "2J"},
    {"BytesNoUtf8Has", "\xff\xfe\xc0\xc1\xf5", "\\xff\\xfe\\xc0\\xc1\\xf5"},
    {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
    {"OverlongEscape", "\xe0\x80\x9b", "\\xe0\\x80\\x9b"},
    {"OverlongFourBytes", "\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"LastBeforeSurrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"TheLastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    {"Emoji", "\xf0\x9f\x94\xae", "\xf0\x9f\x94\xae"},
    {"CutShortAtTheEnd", "\xd0", "\\xd0"},
    {"CutShortBeforeALetter", "\xe2\x82" "A", "\\xe2\\x82" "A"},
    {"CutShortBeforeAnEscape", "\xd0\x1b[2J", "\\xd0\\e[2J"},
    {"ALoneContinuation", "\x80" "a", "\\x80" "a"},
    // The quoting's own placeholder, further on once escaped than as typed.
    {"APlaceholderAfterEscapes", "\x1b\x1b%1", "\\e\\e%1"},
    {"Empty", "", ""},
};

void PrintTo(const TPrintableCase& c, std::ostream* out) { *out << c.Name; }

class Printable : public testing::TestWithParam<TPrintableCase> {};

TEST_P(Printable, EscapesWhatATerminalWouldObeyOrCouldNotDecode) {
  const TPrintableCase& c = GetParam();
  const std::string shown = ui::Printable(c.Argument);
  EXPECT_EQ(shown, c.Shown);
  // Both refusals quote it so, each place it goes.
  const ui::TCommandLineTexts twice = {"", "", "[%1] [%1]", "<%1>", ""};
  EXPECT_EQ(ui::ReadCommandLine(TArguments{"--x" + c.Argument}, After, twice).Err,
            "vedanor: [--x" + shown + "] [--x" + shown + "]\n");
  EXPECT_EQ(ui::ReadCommandLine(TArguments{"x" + c.Argument}, After, twice).Err, "vedanor: <x" + shown + ">\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, Printable, testing::ValuesIn(PrintableCases),
                         [](const testing::TestParamInfo<TPrintableCase>& info) { return info.param.Name; });

// A stream that takes nothing, as standard output on a full disk.
class TUnwritable {
 public:
  TUnwritable() {
    if (std::FILE* made = std::fopen(Name, "w")) std::fclose(made);
    File = std::fopen(Name, "r");
  }
  ~TUnwritable() {
    if (File != nullptr) std::fclose(File);
    std::remove(Name);
  }
  static constexpr const char* Name = "command_line_test.unwritable";
  std::FILE* File;
};

TEST(CommandLineAnswer, IsAFailureWhenItCannotBeWritten) {
  const TArguments help{"--help"};
  TUnwritable out;
  ASSERT_NE(out.File, nullptr);
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(ui::WriteCommandLineAnswer(ui::ReadCommandLine(help, Before, Texts), out.File, err, Texts), 1);
  std::rewind(err);
  char line[64] = {};
  EXPECT_NE(std::fgets(line, sizeof line, err), nullptr);
  EXPECT_STREQ(line, "vedanor: cannot write\n");
  std::fclose(err);
}

TEST(CommandLineAnswer, WrittenGivesItsOwnCode) {
  for (const auto& [arguments, code] : std::vector<std::pair<TArguments, int>>{{{"--help"}, 0}, {{"-q"}, 2}}) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out != nullptr && err != nullptr);
    const ui::TCommandLineAnswer answer = ui::ReadCommandLine(arguments, After, Texts);
    EXPECT_EQ(ui::WriteCommandLineAnswer(answer, out, err, Texts), code);
    EXPECT_EQ(std::ftell(out), static_cast<long>(answer.Out.size()));
    EXPECT_EQ(std::ftell(err), static_cast<long>(answer.Err.size()));
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
