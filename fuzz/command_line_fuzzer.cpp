// The command line as a user or a script may give it, read before the
// toolkit starts and after: the answer must be the one a plain reading of
// the arguments gives, and what is printed must hold no control a terminal
// would obey and nothing but valid UTF-8, whatever bytes the arguments held.
//
// Input: byte 0 the stage (bit 0); the rest the arguments, split at each zero byte.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "ui/command_line.h"
#include "ui/win1251.h"

namespace {

using namespace ui::literals;

// The placeholder twice, with Cyrillic around it, as the program's texts have it.
const ui::TCommandLineTexts Texts = {"Справка\n"_cp1251, "Веданор 1.0"_cp1251, "неизвестный «%1», не «%1»"_cp1251,
                                     "лишний «%1»"_cp1251, "не записать"_cp1251};

// The UTF-8 of one code point.
std::string Encode(char32_t point) {
  std::string out;
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

// Valid UTF-8 found another way: the bytes decoded without a check, then
// kept only when they are exactly the encoding of a code point one may send.
std::size_t ValidAt(std::string_view text, std::size_t at, char32_t& point) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
  if (length == 0 || text.size() - at < length) return 0;
  point = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return Encode(point) == text.substr(at, length) ? length : 0;
}

std::string ReferencePrintable(std::string_view text) {
  static const char Hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t point = 0;
    const std::size_t length = ValidAt(text, at, point);
    if (length == 0) point = static_cast<unsigned char>(text[at]);
    if (length != 0 && point == 0x1B)
      out += "\\e";
    else if (length == 0 || point < 0x20 || (point >= 0x7F && point < 0xA0))
      out += std::string("\\x") + Hex[point >> 4 & 15] + Hex[point & 15];
    else
      out += text.substr(at, length);
    at += std::max<std::size_t>(length, 1);
  }
  return out;
}

// Nothing a terminal obeys or cannot decode; `ends` the one line end allowed at the end.
void RequireSafe(std::string_view text, bool ends) {
  if (ends) {
    FUZZ_REQUIRE(!text.empty() && text.back() == '\n');
    text.remove_suffix(1);
  }
  for (std::size_t at = 0; at < text.size();) {
    char32_t point = 0;
    const std::size_t length = ValidAt(text, at, point);
    FUZZ_REQUIRE(length != 0);
    FUZZ_REQUIRE(point >= 0x20 && !(point >= 0x7F && point < 0xA0));
    at += length;
  }
}

std::string Refusal(const char* win1251, const std::string& argument) {
  const std::string shown = ReferencePrintable(argument);
  std::string text = ui::Win1251ToUtf8(win1251), out;
  // Each placeholder of the text itself, none that the argument brings.
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "%1") == 0) {
      out += shown;
      ++at;
    } else {
      out += text[at];
    }
  }
  return "vedanor: " + out + '\n';
}

struct TExpected {
  int Code;  // -1: the program starts
  std::string Out, Err;
};

bool Own(std::string_view argument, bool& help, bool& version) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  const std::string_view name = argument.substr(argument.size() > 2 && argument[1] == '-' ? 2 : 1);
  help = name == "h" || name == "help";
  version = name == "v" || name == "version";
  return help || version;
}

// A plain reading: the first argument refused decides; else help, then version; else the program starts.
TExpected Reference(const std::vector<std::string>& arguments, bool after) {
  bool help = false, version = false, ended = false;
  for (const std::string& argument : arguments) {
    bool h = false, v = false;
    const std::size_t equals = argument.find('=');
    if (ended) {
      if (after) return {2, "", Refusal(Texts.UnexpectedArgument, argument)};
    } else if (argument == "--") {
      ended = true;
    } else if (Own(argument, h, v)) {
      help = help || h;
      version = version || v;
    } else if (equals != std::string::npos && Own(argument.substr(0, equals), h, v)) {
      return {2, "", Refusal(Texts.UnknownOption, argument)};
    } else if (after) {
      const bool option = argument.size() > 1 && argument[0] == '-';
      return {2, "", Refusal(option ? Texts.UnknownOption : Texts.UnexpectedArgument, argument)};
    }
  }
  if (help) return {0, ui::Win1251ToUtf8(Texts.Help), ""};
  if (version) return {0, ui::Win1251ToUtf8(Texts.Version) + "\n", ""};
  return {-1, "", ""};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool after = (data[0] & 1) != 0;
  std::vector<std::string> arguments;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (std::size_t at = 0; at <= rest.size();) {
    const std::size_t end = std::min(rest.find('\0', at), rest.size());
    if (!rest.empty()) arguments.emplace_back(rest.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& argument : arguments) {
    const std::string shown = ui::Printable(argument);
    FUZZ_REQUIRE(shown == ReferencePrintable(argument));
    RequireSafe(shown, false);
  }
  const ui::TCommandLineAnswer answer =
      ui::ReadCommandLine(arguments, after ? ui::TCommandLineStage::AfterToolkit : ui::TCommandLineStage::BeforeToolkit,
                          Texts);
  const TExpected expected = Reference(arguments, after);
  FUZZ_REQUIRE(answer.ExitCode.value_or(-1) == expected.Code);
  FUZZ_REQUIRE(answer.Out == expected.Out);
  FUZZ_REQUIRE(answer.Err == expected.Err);
  if (!answer.Err.empty()) RequireSafe(answer.Err, true);
  return 0;
}
