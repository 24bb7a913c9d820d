#pragma once
// The main window: home of everything that lives for the whole run, the
// command table, the banner and the close question. Each command is one line
// here; its subsystem runs the whole of it.

#include <memory>

#include "dreambook/keywords.h"
#include "numerology/kabbalah.h"
#include "ui/collection.h"
#include "ui/objects.h"

namespace app {

// Fills every start-up table: the hexagrams, the known numbers, the fateful years.
void InitTables();

class TOracleWindow : public ui::TWindow {
 public:
  TOracleWindow(ui::TWindow* parent, const char* title);

  void GetWindowClass(ui::WNDCLASS& windowClass) override;
  bool CanClose() override;
  void Paint(ui::HDC dc, ui::PAINTSTRUCT& paintInfo) override;

  void CMHexagrams();
  void CMKabbalah();
  void CMDreamBook();
  void CMHelp();
  void CMAbout();

  numerology::TKabbalahTransfer KabbalahTransfer;
  dreambook::TDreamTransfer DreamTransfer;
  ui::LOGFONT BannerFont;
  ui::COLORREF BannerColor = 0;

 protected:
  bool DispatchCommand(int command) override;

 private:
  std::unique_ptr<ui::TStrCollection> DreamKeywords;
};

}  // namespace app
