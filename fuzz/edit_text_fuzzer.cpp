// Text typed or pasted into an edit, taken the way the Qt dialog takes it: the
// validator on every change, the layer's FitToEdit over Qt's composition on
// OK, then the edit's transfer into its field of the record, and the field
// read back; and the layer's rule alone, as a screen without Unicode tables
// uses it. These functions need no QApplication, so none is made.
//
// Input: byte 0 chooses the field width (bits 0-1), how the rest is read
// (bits 2-3: UTF-8, raw UTF-16, or Windows-1251, where nearly every byte
// is a character the edit keeps) and typing or pasting (bit 4); byte 1
// places the second paste; the rest is the text.

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "ui/edit_text.h"
#include "ui/objects.h"
#include "ui/qt/qt_text.h"

namespace {

// The program's two widths, and the smallest ones an edit can have.
constexpr int FieldWidths[] = {21, 5, 2, 1};
constexpr std::size_t GuardSize = 16;
constexpr unsigned char GuardByte = 0xA5;

// Which UTF-16 units an edit may hold: printable, not DEL, and the decoding of
// some Windows-1251 byte other than the unassigned 0x98. Built from the
// decoder, so the encoder that FitToEdit and FromQString use is checked against it.
std::array<bool, 0x10000> Representable{};

void BuildRepresentable() {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x98 || byte == 0x7F) continue;
    const char c = static_cast<char>(byte);
    const QString decoded = ui::qt::ToQString(std::string_view(&c, 1));
    FUZZ_REQUIRE(decoded.size() == 1);
    FUZZ_REQUIRE(!Representable[decoded[0].unicode()]);  // no two bytes decode alike
    Representable[decoded[0].unicode()] = true;
  }
  // Where Qt has a Windows-1251 codec of its own (ICU), the table must agree with it.
  QStringDecoder system("windows-1251");
  if (!system.isValid()) return;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (byte == 0x98) continue;
    const char c = static_cast<char>(byte);
    const QString expected = system.decode(QByteArrayView(&c, 1));
    FUZZ_REQUIRE(ui::qt::ToQString(std::string_view(&c, 1)) == expected);
  }
}

// What an edit of maxChars should keep of a text, worked out apart from
// FitToEdit: the text composed, then each character an edit may hold, or
// else what of its canonical decomposition an edit may hold (é gives e).
QString ReferenceFit(const QString& text, int maxChars) {
  QString out;
  auto add = [&](QChar c) {
    if (out.size() < maxChars && Representable[c.unicode()]) out += c;
  };
  for (const QChar c : text.normalized(QString::NormalizationForm_C)) {
    if (Representable[c.unicode()] || c.isSurrogate()) add(c);
    else
      for (const QChar part : QString(c).normalized(QString::NormalizationForm_D)) add(part);
  }
  return out;
}

// The same without decomposing: what a screen without Unicode tables keeps.
QString ReferenceKeep(const std::u32string& text, int maxChars) {
  QString out;
  for (const char32_t c : text)
    if (out.size() < maxChars && c < 0x10000 && Representable[c]) out += QChar(static_cast<char16_t>(c));
  return out;
}

std::u32string Compose(std::u16string_view piece) {
  return QString(reinterpret_cast<const QChar*>(piece.data()), static_cast<qsizetype>(piece.size()))
      .normalized(QString::NormalizationForm_C)
      .toStdU32String();
}

std::u32string Decompose(char32_t c) {
  return QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D).toStdU32String();
}

enum class TEncoding { Utf8, Utf16, Win1251 };

QString Decode(std::string_view bytes, TEncoding encoding) {
  if (encoding == TEncoding::Utf8)
    return QString::fromUtf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (encoding == TEncoding::Win1251) return ui::qt::ToQString(bytes);
  // Unit by unit, so lone surrogates, byte-order marks and zeros stay as they are.
  QString out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8));
  return out;
}

// A line edit as Qt drives one: each change is validated, and the validator's
// text and cursor replace the edit's own.
class TLineEdit {
 public:
  explicit TLineEdit(int maxChars) : MaxChars(maxChars), Validator(static_cast<std::size_t>(maxChars), nullptr) {}

  void Insert(const QString& piece) {
    QString text = Text;
    text.insert(Cursor, piece);
    int position = Cursor + static_cast<int>(piece.size());
    const QString beforeCursor = text.left(position);
    const QString unvalidated = text;

    FUZZ_REQUIRE(Validator.validate(text, position) == QValidator::Acceptable);
    FUZZ_REQUIRE(text == ReferenceFit(unvalidated, MaxChars));
    FUZZ_REQUIRE(text.size() <= MaxChars);
    // The cursor stays just after what was kept of the text before it.
    FUZZ_REQUIRE(position >= 0 && position <= text.size());
    FUZZ_REQUIRE(position == std::min(ReferenceFit(beforeCursor, MaxChars).size(), text.size()));
    // The same change with the paste still waiting, as Win32's paste and the
    // page's beforeinput hand it over: the same text and caret.
    const std::u16string before = Text.left(Cursor).toStdU16String(), inserted = piece.toStdU16String(),
                         after = Text.mid(Cursor).toStdU16String();
    const ui::TFittedEdit found =
        ui::FitEditChange({before, inserted, after}, static_cast<std::size_t>(MaxChars), &Compose, &Decompose);
    FUZZ_REQUIRE(ui::qt::ToQString(found.Text) == text);
    FUZZ_REQUIRE(found.Caret == static_cast<std::size_t>(position));
    // A fitted text is left as it is.
    QString again = text;
    int againPosition = position;
    FUZZ_REQUIRE(Validator.validate(again, againPosition) == QValidator::Acceptable);
    FUZZ_REQUIRE(again == text && againPosition == position);

    Text = text;
    Cursor = position;
  }

  QString Text;
  int Cursor = 0;

 private:
  int MaxChars;
  ui::qt::TWin1251Validator Validator;
};

// One code point a keystroke: a surrogate pair comes as one.
void Type(TLineEdit& edit, const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    edit.Insert(text.mid(i, length));
    i += length;
  }
}

void Paste(TLineEdit& edit, const QString& text, unsigned char place) {
  const qsizetype split = text.isEmpty() ? 0 : place % (text.size() + 1);
  edit.Insert(text.left(split));
  edit.Cursor = static_cast<int>(place % (edit.Text.size() + 1));
  edit.Insert(text.mid(split));
}

// The edit's text transferred out into a field with guard bytes around it.
std::string TransferOut(ui::TDialog& dialog, int width) {
  std::vector<unsigned char> record(GuardSize + static_cast<std::size_t>(width) + GuardSize, GuardByte);
  unsigned char* field = record.data() + GuardSize;
  // Stale letters, so a missing terminator shows as a longer text.
  std::memset(field, 0xFF, static_cast<std::size_t>(width));
  dialog.TransferBuffer = field;
  dialog.TransferData(ui::TTransferDirection::GetData);
  for (std::size_t i = 0; i < GuardSize; ++i) {
    FUZZ_REQUIRE(record[i] == GuardByte);
    FUZZ_REQUIRE(record[GuardSize + static_cast<std::size_t>(width) + i] == GuardByte);
  }
  const void* zero = std::memchr(field, 0, static_cast<std::size_t>(width));
  FUZZ_REQUIRE(zero != nullptr);
  return std::string(reinterpret_cast<const char*>(field), static_cast<const unsigned char*>(zero) - field);
}

// What the edit should hold of raw bytes: up to the first zero, cut to the limit.
std::string_view Expected(std::string_view text, int width) {
  text = text.substr(0, text.find('\0'));
  return text.substr(0, static_cast<std::size_t>(width - 1));
}

void CheckTyped(std::string_view text, int width, TEncoding encoding, bool typed, unsigned char place) {
  TLineEdit line(width - 1);
  const QString decoded = Decode(text, encoding);
  // The layer's rule alone, on the code points as they came.
  const std::u32string points = decoded.toStdU32String();
  const std::string kept = ui::FitToEdit(points, static_cast<std::size_t>(width - 1), nullptr);
  FUZZ_REQUIRE(ui::qt::ToQString(kept) == ReferenceKeep(points, width - 1));
  FUZZ_REQUIRE(ui::FitToEdit(ui::qt::ToQString(kept).toStdU32String(), static_cast<std::size_t>(width - 1), nullptr) == kept);
  if (typed) Type(line, decoded);
  else Paste(line, decoded, place);

  // OK: what ControlsFromWidgets does.
  const std::string fittedBytes = ui::qt::FitToEdit(line.Text, static_cast<std::size_t>(width - 1));
  const QString fitted = ui::qt::ToQString(fittedBytes);
  FUZZ_REQUIRE(fitted == line.Text);
  const std::optional<std::string> bytes = ui::qt::FromQString(fitted);
  FUZZ_REQUIRE(bytes.has_value() && *bytes == fittedBytes);
  FUZZ_REQUIRE(bytes->size() == static_cast<std::size_t>(fitted.size()));

  ui::TDialog dialog(nullptr, 150);
  auto* edit = new ui::TEdit(&dialog, 101, width);
  edit->SetText(*bytes);
  FUZZ_REQUIRE(edit->GetText() == *bytes);
  const std::string field = TransferOut(dialog, width);
  FUZZ_REQUIRE(field == *bytes);
  FUZZ_REQUIRE(field.size() <= static_cast<std::size_t>(width - 1));
  // Every byte is one the screen shows as the user typed it, and back.
  FUZZ_REQUIRE(ui::qt::ToQString(field) == fitted);
  FUZZ_REQUIRE(ui::qt::FromQString(ui::qt::ToQString(field)) == field);
}

void CheckRaw(std::string_view text, int width) {
  // Any bytes set straight into the edit.
  {
    ui::TDialog dialog(nullptr, 150);
    auto* edit = new ui::TEdit(&dialog, 101, width);
    edit->SetText(text);
    FUZZ_REQUIRE(edit->GetText() == Expected(text, width));
    FUZZ_REQUIRE(TransferOut(dialog, width) == Expected(text, width));
  }
  // A field of exactly its width, perhaps with no zero in it, read into the
  // edit: the sanitizer sees any read past its end.
  {
    const auto size = static_cast<std::size_t>(width);
    const auto field = std::make_unique<char[]>(size);
    for (std::size_t i = 0; i < size; ++i) field[i] = i < text.size() ? text[i] : 'x';
    ui::TDialog dialog(nullptr, 150);
    auto* edit = new ui::TEdit(&dialog, 101, width);
    dialog.TransferBuffer = field.get();
    dialog.TransferData(ui::TTransferDirection::SetData);
    FUZZ_REQUIRE(edit->GetText() == Expected(std::string_view(field.get(), size), width));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BuildRepresentable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = FieldWidths[data[0] & 3];
  constexpr TEncoding Encodings[] = {TEncoding::Utf8, TEncoding::Utf16, TEncoding::Win1251, TEncoding::Win1251};
  const TEncoding encoding = Encodings[(data[0] >> 2) & 3];
  const bool typed = (data[0] & 16) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckTyped(text, width, encoding, typed, data[1]);
  CheckRaw(text, width);
  return 0;
}
