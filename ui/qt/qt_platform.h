#pragma once
// Brings the toolkit up for the program, with Qt's own words in Russian, and
// turns a toolkit that cannot open a window into one line that says why,
// not an abort.

#include <memory>
#include <string>
#include <vector>

class QApplication;
class QTranslator;

namespace ui::qt {

class TQtScreen;

class TQtPlatform {
 public:
  // The whole command line, the program first: the toolkit takes its own
  // options from it (LeftArguments has the rest). Exits the process with code
  // 1 and one line on stderr when no window can be opened: "vedanor: " and
  // cannotOpenWindow (Windows-1251, for the program's language) with Qt's
  // reasons in place of %1.
  TQtPlatform(const std::vector<std::string>& arguments, const char* cannotOpenWindow);
  ~TQtPlatform();
  TQtPlatform(const TQtPlatform&) = delete;
  TQtPlatform& operator=(const TQtPlatform&) = delete;

  TQtScreen& Screen() { return *QtScreen; }
  // What follows the program's name once Qt has taken its options out.
  std::vector<std::string> LeftArguments() const;

 private:
  // The toolkit keeps argc and argv for its whole life.
  std::vector<std::string> Arguments;
  std::vector<char*> Argv;
  int Argc = 0;
  std::unique_ptr<QApplication> App;
  std::unique_ptr<QTranslator> QtTranslation;
  std::unique_ptr<TQtScreen> QtScreen;
};

// Loads Qt's translation of its own texts (context menus of the edits,
// standard texts) for the program's language, Russian, from where Qt keeps
// its translations. False when it is not installed.
bool LoadToolkitTranslation(QTranslator& translator);

}  // namespace ui::qt
