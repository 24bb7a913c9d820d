#pragma once
// The command line. The program's own options are --help and --version; the
// toolkit's (Qt's -platform, -style, ...) are the toolkit's to take, and only
// it knows them. So the line is read twice: before the toolkit starts, where
// --help and --version answer without a display and anything else is left
// alone; and over what the toolkit left of it, where anything else is refused.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ui {

// The program's words for it, in Windows-1251 like all its texts. The two
// refusals hold %1 where the offending argument goes.
struct TCommandLineTexts {
  const char* Help;     // the whole --help text
  const char* Version;  // the --version line
  const char* UnknownOption;
  const char* UnexpectedArgument;
  const char* CannotWrite;  // when the help or version could not be written out
};

enum class TCommandLineStage { BeforeToolkit, AfterToolkit };

struct TCommandLineAnswer {
  // Set when the command line has been answered: 0 for --help and --version,
  // 2 for a command line the program cannot take; unset, the program starts.
  std::optional<int> ExitCode;
  std::string Out;  // UTF-8, for standard output
  std::string Err;  // UTF-8, for standard error
};

// An argument as it may go to a terminal: the bytes of valid UTF-8 as they
// are, but every C0 and C1 control and DEL as \xHH of its code (ESC as \e),
// and every byte that is not part of valid UTF-8 as \xHH of that byte. A
// refusal quotes what the user typed, and a terminal obeys what it is sent:
// an ESC or a CSI in an argument could retitle the window or rewrite the screen.
std::string Printable(std::string_view argument);

// arguments: what follows the program's name, UTF-8.
TCommandLineAnswer ReadCommandLine(std::span<const std::string> arguments, TCommandLineStage stage,
                                   const TCommandLineTexts& texts);

// Writes an answer out and gives the code to exit with: the answer's, or 1
// (with a line on err) when its text could not all be written, as to a full disk.
int WriteCommandLineAnswer(const TCommandLineAnswer& answer, std::FILE* out, std::FILE* err,
                           const TCommandLineTexts& texts);

// Both on standard output and error; unset when the program is to start.
std::optional<int> AnswerCommandLine(std::span<const std::string> arguments, TCommandLineStage stage,
                                     const TCommandLineTexts& texts);

}  // namespace ui
