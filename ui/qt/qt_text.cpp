#include "ui/qt/qt_text.h"

#include <algorithm>

#include "ui/edit_text.h"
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

namespace {

std::u32string Decomposed(char32_t c) {
  return QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D).toStdU32String();
}

// Unit by unit: fromUtf16 would take a leading U+FFFE for a byte-order mark
// and read the rest of a paste swapped («䴄» as «н»).
std::u32string Composed(std::u16string_view piece) {
  return QString(reinterpret_cast<const QChar*>(piece.data()), static_cast<qsizetype>(piece.size()))
      .normalized(QString::NormalizationForm_C)
      .toStdU32String();
}

std::u16string_view Units(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// Whatever changed the text (a key, a paste, an input method, a screen
// reader), it is cut down to what the field keeps rather than refused whole,
// so pasting "Иванов 😀" keeps "Иванов ", and the caret stands where the
// layer puts it.
QValidator::State TWin1251Validator::validate(QString& input, int& position) const {
  const std::u16string_view all = Units(input);
  const auto caret = std::min(static_cast<std::size_t>(std::max(position, 0)), all.size());
  const TFittedEdit fitted =
      FitEditChange({all.substr(0, caret), {}, all.substr(caret)}, MaxChars, &Composed, &Decomposed);
  const QString text = ToQString(fitted.Text);
  if (text != input) {
    position = static_cast<int>(fitted.Caret);
    input = text;
  }
  return Acceptable;
}

// A pasted text may come decomposed (е + U+0308): composed first, «ё» stays
// «ё» rather than losing its dots and counting as «е». A letter that
// Windows-1251 lacks even composed keeps its base letter (é gives e), in
// whichever form it came, so the same visible name always gives the same text.
std::string FitToEdit(const QString& text, std::size_t maxChars) {
  return FitEditChange({Units(text), {}, {}}, maxChars, &Composed, &Decomposed).Text;
}

}  // namespace ui::qt
