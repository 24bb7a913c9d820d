#include "ui/qt/qt_text.h"

#include <algorithm>

#include "ui/win1251.h"

namespace ui::qt {

QString ToQString(std::string_view win1251) {
  QString out;
  out.reserve(static_cast<qsizetype>(win1251.size()));
  for (std::size_t i = 0; i < win1251.size(); ++i) {
    const auto byte = static_cast<unsigned char>(win1251[i]);
    if (byte == '\r' && i + 1 < win1251.size() && win1251[i + 1] == '\n') continue;
    out += QChar(static_cast<char16_t>(detail::DecodeWin1251(byte)));
  }
  return out;
}

std::optional<std::string> FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    const int byte = c.isSurrogate() ? -1 : detail::EncodeWin1251(c.unicode());
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

// Typed or pasted text is cut down to what the field can hold rather than
// refused whole, so pasting "Иванов 😀" keeps "Иванов ".
QValidator::State TWin1251Validator::validate(QString& input, int& position) const {
  const QString before = input.left(position);
  const QString fitted = FitToEdit(input, MaxChars);
  if (fitted != input) {
    position = static_cast<int>(std::min(FitToEdit(before, MaxChars).size(), fitted.size()));
    input = fitted;
  }
  return Acceptable;
}

// A pasted text may come decomposed (е + U+0308): composed first, «ё» stays
// «ё» rather than losing its dots and counting as «е». A letter that
// Windows-1251 lacks even composed keeps its base letter (é gives e), in
// whichever form it came, so the same visible name always gives the same text.
QString FitToEdit(const QString& text, int maxChars) {
  QString out;
  auto keep = [&out](QChar c) {
    if (c.unicode() < 0x20 || !FromQString(QString(c))) return false;
    out += c;
    return true;
  };
  for (const QChar c : text.normalized(QString::NormalizationForm_C)) {
    if (out.size() >= maxChars) break;
    if (keep(c) || c.isSurrogate()) continue;
    for (const QChar part : QString(c).normalized(QString::NormalizationForm_D))
      if (out.size() < maxChars) keep(part);
  }
  return out;
}

}  // namespace ui::qt
