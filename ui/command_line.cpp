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
  const std::string shown = Printable(argument);
  for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + shown.size()))
    text.replace(at, 2, shown);
  return {2, {}, "vedanor: " + text + '\n'};
}

// How many bytes of valid UTF-8 start at `at` (1 to 4), and the code point; 0
// when none does. Overlong forms, surrogates and code points past U+10FFFF are
// not valid: a terminal may still decode them into a control.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) return 0;
  point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    point = point << 6 | (byte(at + i) & 0x3F);
  }
  return length;
}

void AppendHex(std::string& out, unsigned value) {
  constexpr char Digits[] = "0123456789abcdef";
  out += "\\x";
  out += Digits[value >> 4 & 0xF];
  out += Digits[value & 0xF];
}

}  // namespace

std::string Printable(std::string_view argument) {
  std::string out;
  out.reserve(argument.size());
  for (std::size_t at = 0; at < argument.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8Sequence(argument, at, point);
    if (length == 0) {
      AppendHex(out, static_cast<unsigned char>(argument[at]));
      ++at;
      continue;
    }
    if (point == 0x1B)
      out += "\\e";
    else if (point < 0x20 || (point >= 0x7F && point <= 0x9F))
      AppendHex(out, static_cast<unsigned>(point));
    else
      out.append(argument, at, length);
    at += length;
  }
  return out;
}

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
