#include "ui/web/web_json.h"

#include "ui/win1251.h"

namespace ui::web {

TJson& TJson::String(std::string_view win1251) {
  Separate();
  Quote(Win1251ToUtf8(win1251));
  return *this;
}

void TJson::Quote(std::string_view utf8) {
  Text += '"';
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      Text += '\\';
      Text += c;
    } else if (byte < 0x20) {
      constexpr char Digits[] = "0123456789abcdef";
      Text += "\\u00";
      Text += Digits[byte >> 4];
      Text += Digits[byte & 0xF];
    } else {
      Text += c;
    }
  }
  Text += '"';
}

}  // namespace ui::web
