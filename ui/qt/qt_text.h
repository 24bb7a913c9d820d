#pragma once
// The only place where Windows-1251 meets Unicode.

#include <QString>
#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

namespace ui::qt {

// CR LF becomes the toolkit's line break.
QString ToQString(std::string_view win1251);
// Empty when a character has no Windows-1251 byte.
std::optional<std::string> FromQString(const QString& text);

// Lets an edit hold only what Windows-1251 can represent, at most maxChars of it:
// anything else is dropped as it is typed or pasted.
class TWin1251Validator : public QValidator {
 public:
  TWin1251Validator(int maxChars, QObject* parent) : QValidator(parent), MaxChars(maxChars) {}
  State validate(QString& input, int& position) const override;

 private:
  int MaxChars;
};

// What an edit keeps of a text pasted or typed into it, composed: the
// characters Windows-1251 has, up to the limit.
QString FitToEdit(const QString& text, int maxChars);

}  // namespace ui::qt
