/*
 * Builds the main window and routes its menu commands to the subsystems that carry them out. The
 * constructor fills the start-up tables, the dialogs' transfer records, the window's attributes
 * and the banner font; after that DispatchCommand looks a command up in CommandTable to reach its
 * member. The transfer records belong to the window, so their contents outlast a single command.
 */
#include "app/oracle_window.h"

#include <span>

#include "dreambook/dream_dialog.h"
#include "hexagram/casting.h"
#include "numerology/fateful_years.h"
#include "numerology/meanings.h"
#include "resources/ids.h"
#include "ui/win1251.h"

namespace app {

using namespace ui;
using namespace res;

void InitTables() {
  hexagram::InitHexagramTable();
  numerology::InitKnownNumbers();
  numerology::InitFatefulYears();
}

namespace {

constexpr TCommandEntry<TOracleWindow> CommandTable[] = {
    {cm_First + cm_About, &TOracleWindow::CMAbout},
    {cm_First + cm_Kabbalah, &TOracleWindow::CMKabbalah},
    {cm_First + cm_Hexagrams, &TOracleWindow::CMHexagrams},
    {cm_First + cm_DreamBook, &TOracleWindow::CMDreamBook},
    {cm_First + cm_Help, &TOracleWindow::CMHelp},
};

// The banner's word: bold italic Courier, 45 units high.
constexpr LOGFONT BannerLogFont = {
    .lfHeight = 45,
    .lfWidth = 0,
    .lfEscapement = 0,
    .lfOrientation = 0,
    .lfWeight = FW_BOLD,
    .lfItalic = 1,
    .lfUnderline = 0,
    .lfStrikeOut = 0,
    .lfCharSet = ANSI_CHARSET,
    .lfOutPrecision = 0,
    .lfClipPrecision = 0,
    .lfQuality = 0,
    .lfPitchAndFamily = FF_ROMAN,
    .lfFaceName = "Courier",
};

}  // namespace

// Bases are constructed before members and before the body, so InitTables can only precede TWindow
// from inside its argument; the comma operator then passes parent on.
TOracleWindow::TOracleWindow(TWindow* parent, const char* title)
    // The tables come first, before the window itself is set up.
    : TWindow((InitTables(), parent), title), KabbalahTransfer{}, DreamTransfer{}, BannerFont{} {
  Attr.Menu = MainMenu;
  KabbalahTransfer.Surname[0] = '\0';
  KabbalahTransfer.FirstName[0] = '\0';
  KabbalahTransfer.YearText[0] = '\0';
  DreamKeywords = dreambook::InitDreamKeywords(DreamTransfer);
  Attr.W = 450;
  Attr.H = 250;
  Attr.X = 175;
  Attr.Y = 180;
  Attr.Style = WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
  // 0x00080000, 0x00040000 and 0x00020000 combine to 0x000E0000; the build stops if a constant
  // departs from its Win32 value.
  static_assert((WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX) == 0x000E0000);
  BannerFont = BannerLogFont;
}

bool TOracleWindow::DispatchCommand(int command) {
  return DispatchThrough<TOracleWindow>(*this, CommandTable, command);
}

// Only an explicit No keeps the window open; every other result lets it close.
bool TOracleWindow::CanClose() {
  return MessageBox(this, "Выйти из программы?"_cp1251, " Выход"_cp1251, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

void TOracleWindow::CMHexagrams() { hexagram::CMHexagrams(*this); }
void TOracleWindow::CMKabbalah() { numerology::CMKabbalah(*this, KabbalahTransfer); }
void TOracleWindow::CMDreamBook() { dreambook::CMDreamBook(*this, DreamTransfer); }

}  // namespace app
