#pragma once
// The only place where Windows-1251 meets Unicode.

#include <QString>
#include <QValidator>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui::qt {

// CR LF becomes the toolkit's line break.
QString ToQString(std::string_view win1251);
// Empty when a character has no Windows-1251 byte.
std::optional<std::string> FromQString(const QString& text);

// Lets an edit hold only what it accepts (ui/edit_text.h), at most maxChars
// of it: anything else is dropped as it is typed or pasted.
class TWin1251Validator : public QValidator {
 public:
  TWin1251Validator(std::size_t maxChars, QObject* parent) : QValidator(parent), MaxChars(maxChars) {}
  State validate(QString& input, int& position) const override;

 private:
  std::size_t MaxChars;
};

// What an edit keeps of a text pasted or typed into it, in Windows-1251: the
// layer's rule over the text as Qt composes it.
std::string FitToEdit(const QString& text, std::size_t maxChars);

}  // namespace ui::qt
