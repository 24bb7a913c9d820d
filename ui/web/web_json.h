#pragma once
// Descriptions handed to the page as JSON: the page's script reads them with
// JSON.parse, which is smaller and surer than a call for every field.

#include <string>
#include <string_view>

namespace ui::web {

class TJson {
 public:
  TJson& Open(char bracket) {
    Separate();
    Text += bracket;
    First = true;
    return *this;
  }
  TJson& Close(char bracket) {
    Text += bracket;
    First = false;
    return *this;
  }
  TJson& Key(std::string_view key) {
    Separate();
    Quote(key);
    Text += ':';
    First = true;
    return *this;
  }
  TJson& Number(long long value) {
    Separate();
    if (value < 0) Text += '-';
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    char digits[20];
    int count = 0;
    do digits[count++] = static_cast<char>('0' + magnitude % 10); while ((magnitude /= 10) != 0);
    while (count > 0) Text += digits[--count];
    return *this;
  }
  TJson& Bool(bool value) {
    Separate();
    Text += value ? "true" : "false";
    return *this;
  }
  // Windows-1251, as every text of the program; the page gets Unicode.
  TJson& String(std::string_view win1251);
  const std::string& Str() const { return Text; }

 private:
  void Separate() {
    if (!First) Text += ',';
    First = false;
  }
  void Quote(std::string_view utf8);
  std::string Text;
  bool First = true;
};

}  // namespace ui::web
