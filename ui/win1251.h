#pragma once
// Every text the program holds is zero-terminated Windows-1251, one byte a
// character. Sources are UTF-8; the _cp1251 literal converts at compile time,
// and a character the code page lacks stops the build.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

namespace detail {

// Unicode of the bytes 0x80..0xFF. 0x98 is unassigned and maps to U+0098,
// as the platform's own conversion does.
inline constexpr char16_t Win1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte for a code point, or -1 when Windows-1251 has none. The
// unassigned 0x98 is never produced: nothing the program holds uses it.
constexpr int EncodeWin1251(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  if (codePoint == 0x98) return -1;
  for (int i = 0; i < 128; ++i)
    if (Win1251High[i] == codePoint) return 0x80 + i;
  return -1;
}

constexpr char32_t DecodeWin1251(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{Win1251High[byte - 0x80]};
}

// Reads one UTF-8 character at text[i] and moves i past it; false when the
// bytes are not UTF-8.
constexpr bool NextUtf8(const char* text, std::size_t size, std::size_t& i, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xF8 ? 9 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 9;
  if (extra == 9 || i + extra >= size) return false;
  codePoint = extra == 0 ? lead : (lead & (0x3F >> extra));
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if ((cont & 0xC0) != 0x80) return false;
    codePoint = (codePoint << 6) | (cont & 0x3F);
  }
  i += extra + 1;
  return true;
}

template <std::size_t N>
struct Utf8Literal {
  char Bytes[N]{};
  constexpr Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) Bytes[i] = text[i];
  }
};

// Reached only when a literal is not valid UTF-8 or holds a character
// Windows-1251 lacks; being non-constexpr, it turns that into a build error.
void NotRepresentableInWindows1251();

template <std::size_t N>
consteval std::size_t Win1251Length(const Utf8Literal<N>& s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < N; ++i)
    if ((static_cast<unsigned char>(s.Bytes[i]) & 0xC0) != 0x80) ++count;
  return count;
}

template <Utf8Literal S>
consteval auto ConvertToWin1251() {
  std::array<char, Win1251Length(S) + 1> out{};
  std::size_t o = 0;
  constexpr std::size_t n = sizeof(S.Bytes) - 1;
  for (std::size_t i = 0; i < n;) {
    char32_t cp = 0;
    if (!NextUtf8(S.Bytes, n, i, cp)) NotRepresentableInWindows1251();
    const int byte = EncodeWin1251(cp);
    if (byte < 0) NotRepresentableInWindows1251();
    out[o++] = static_cast<char>(byte);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto Win1251Storage = ConvertToWin1251<S>();

}  // namespace detail

inline namespace literals {
// "Веданор"_cp1251 is a const char* to seven bytes and a zero, made at compile time.
template <detail::Utf8Literal S>
constexpr const char* operator""_cp1251() {
  return detail::Win1251Storage<S>.data();
}
}  // namespace literals

// Run-time conversions, for the toolkit's edge and for readable test output.
std::string Win1251ToUtf8(std::string_view text);
// Empty when a character has no Windows-1251 byte (or the input is not UTF-8).
std::optional<std::string> Utf8ToWin1251(std::string_view text);

}  // namespace ui
