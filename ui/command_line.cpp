#include "ui/command_line.h"

#include <string_view>

#include "ui/win1251.h"

namespace ui {

namespace {

// "--help", "-help", "--h" and "-h" all name "h"elp: the toolkit's options
// are single-dash words, so the program's own are taken in either form.
std::string_view OptionName(std::string_view argument) {
  std::size_t start = 0;
  while (start < argument.size() && start < 2 && argument[start] == '-') ++start;
  return argument.substr(start);
}

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

bool Names(std::string_view argument, std::string_view shortName, std::string_view longName) {
  const std::string_view name = OptionName(argument);
  return IsOption(argument) && (name == shortName || name == longName);
}

// The same option given a value, as in --help=yes: the program's options take none.
bool NamesWithValue(std::string_view argument, std::string_view shortName, std::string_view longName) {
  const std::size_t equals = argument.find('=');
  return equals != std::string_view::npos && Names(argument.substr(0, equals), shortName, longName);
}

TCommandLineAnswer Refused(const char* win1251, std::string_view argument) {
  std::string text = Win1251ToUtf8(win1251);
  for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + argument.size()))
    text.replace(at, 2, argument);
  return {2, {}, "vedanor: " + text + '\n'};
}

}  // namespace

TCommandLineAnswer ReadCommandLine(std::span<const std::string> arguments, TCommandLineStage stage,
                                   const TCommandLineTexts& texts) {
  bool help = false, version = false;
  bool endOfOptions = false;
  for (const std::string& argument : arguments) {
    if (endOfOptions) {
      if (stage == TCommandLineStage::AfterToolkit) return Refused(texts.UnexpectedArgument, argument);
      continue;
    }
    if (argument == "--") {
      endOfOptions = true;
    } else if (Names(argument, "h", "help")) {
      help = true;
    } else if (Names(argument, "v", "version")) {
      version = true;
    } else if (NamesWithValue(argument, "h", "help") || NamesWithValue(argument, "v", "version")) {
      return Refused(texts.UnknownOption, argument);
    } else if (stage == TCommandLineStage::AfterToolkit) {
      // What the toolkit did not take is nobody's.
      return Refused(IsOption(argument) ? texts.UnknownOption : texts.UnexpectedArgument, argument);
    }
  }
  if (help) return {0, Win1251ToUtf8(texts.Help), {}};
  if (version) return {0, Win1251ToUtf8(texts.Version) + '\n', {}};
  return {};
}

int WriteCommandLineAnswer(const TCommandLineAnswer& answer, std::FILE* out, std::FILE* err,
                           const TCommandLineTexts& texts) {
  const bool written = (answer.Out.empty() || std::fputs(answer.Out.c_str(), out) >= 0) && std::fflush(out) == 0 &&
                       !std::ferror(out);
  if (!answer.Err.empty()) std::fputs(answer.Err.c_str(), err);
  if (!written) {
    std::fputs(("vedanor: " + Win1251ToUtf8(texts.CannotWrite) + '\n').c_str(), err);
    std::fflush(err);
    return 1;
  }
  std::fflush(err);
  return answer.ExitCode.value_or(0);
}

std::optional<int> AnswerCommandLine(std::span<const std::string> arguments, TCommandLineStage stage,
                                     const TCommandLineTexts& texts) {
  const TCommandLineAnswer answer = ReadCommandLine(arguments, stage, texts);
  if (!answer.ExitCode) return std::nullopt;
  return WriteCommandLineAnswer(answer, stdout, stderr, texts);
}

}  // namespace ui
