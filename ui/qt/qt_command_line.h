#pragma once
// The command line, read before the toolkit starts so that --help and
// --version answer without a display. The program's own options are these
// two; the toolkit's (-platform, -display, -style, ...) are let through to
// it, and anything else is refused.

#include <optional>
#include <string>
#include <vector>

namespace ui::qt {

// The program's words for it, in Windows-1251 like all its texts. The three
// error texts hold %1 where the offending argument goes.
struct TCommandLineTexts {
  const char* Help;     // the whole --help text
  const char* Version;  // the --version line
  const char* UnknownOption;
  const char* MissingValue;
  const char* UnexpectedArgument;
};

struct TCommandLineAnswer {
  // Set when the command line has been answered: 0 for --help and --version,
  // 2 for a command line the program cannot take.
  std::optional<int> ExitCode;
  std::string Out;  // for standard output, in the terminal's encoding
  std::string Err;  // for standard error
  // Otherwise what the toolkit is to be started with: the program, then the
  // toolkit's options as it reads them ("-name value", whatever form was typed).
  std::vector<std::string> ToolkitArguments;
};

// arguments[0] is the program.
TCommandLineAnswer ReadCommandLine(const std::vector<std::string>& arguments, const TCommandLineTexts& texts);

// The same for main's own argc and argv; an answer is printed here.
TCommandLineAnswer ReadCommandLine(int argc, char** argv, const TCommandLineTexts& texts);

}  // namespace ui::qt
