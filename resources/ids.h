#pragma once
// Every resource id of the program, named once: the menu's commands, the
// dialog templates, their controls and the icon. The menu, the templates, the
// command table, the handlers, the benchmark and the tests all use these
// names; the numbers stand here alone.

#include "ui/windows.h"

namespace res {

// The main window's menu and the program's icon.
constexpr int MainMenu = 100;
constexpr int ProgramIcon = 100;

// Menu commands; each reaches the main window's table as cm_First + id.
constexpr int cm_Hexagrams = 101;
constexpr int cm_Kabbalah = 102;
constexpr int cm_DreamBook = 103;
constexpr int cm_Help = 104;
constexpr int cm_About = 999;
// "&Выход" is the platform's own command, handled there and not by the program.
using ui::cm_Exit;

// Dialog templates.
constexpr int dlg_About = 100;
constexpr int dlg_Kabbalah = 150;
constexpr int dlg_DreamBook = 170;
constexpr int dlg_Help = 200;
constexpr int dlg_Casting = 300;

// Controls of the numerology dialog, in the order its record holds them.
constexpr int id_Surname = 101;
constexpr int id_FirstName = 102;
constexpr int id_BirthYear = 103;
// The dream dialog's keyword list.
constexpr int id_Keywords = 101;

}  // namespace res
