#pragma once
// Brings the toolkit up for the program: only the program's name reaches it,
// and a missing display is one clear line, not a toolkit abort.

#include <memory>

class QApplication;

namespace ui::qt {

class TQtScreen;

class TQtPlatform {
 public:
  // Exits the process with code 1 and one line on stderr when there is no display.
  explicit TQtPlatform(const char* programName);
  ~TQtPlatform();
  TQtPlatform(const TQtPlatform&) = delete;
  TQtPlatform& operator=(const TQtPlatform&) = delete;

  TQtScreen& Screen() { return *QtScreen; }

 private:
  int Argc = 1;
  char* Argv[2];
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TQtScreen> QtScreen;
};

}  // namespace ui::qt
