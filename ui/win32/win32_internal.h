#pragma once
// What the backend's sources share among themselves; included only by them,
// after the layer's headers, since it brings <windows.h>.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/gdi.h"
#include "ui/objects.h"
#include "ui/resources.h"
#include "ui/win32/win32_screen.h"
#include "ui/win32/win32_api.h"

namespace ui::win32 {

struct TWin32Screen::TState {
  HINSTANCE Instance = nullptr;
  TWindow* MainWindow = nullptr;
  HWND Main = nullptr;
  // The modal dialogs and boxes up, innermost last.
  std::vector<HWND> Modals;
  // Once set, the main window closes without asking (it is going).
  bool CloseGranted = false;
  bool AskingEndSession = false;
};

// Pixels of the 96-dpi design at a window's dots per inch.
int Scaled(int pixels, UINT dpi);
// The window's dots per inch, or the system's where the call is missing.
UINT DpiOf(HWND window);

// The program's icon of this id at this size: its own resource where the
// executable carries one (every size drawn for itself), else the layer's
// picture scaled. Kept for the run; nullptr when the program has no such icon.
::HICON ProgramIcon(HINSTANCE instance, int id, int size);

// A device context for one paint of a window at a dpi: the banner's places,
// its font and the icons scale with it.
class TWin32DC : public TDeviceContext {
 public:
  TWin32DC(::HDC dc, UINT dpi, HINSTANCE instance);
  void DrawText(int x, int y, std::string_view text, const ui::LOGFONT& font, COLORREF textColor,
                COLORREF backColor) override;
  void DrawIcon(int x, int y, const TIconResource& icon) override;

 private:
  ::HDC Dc;
  UINT Dpi;
  HINSTANCE Instance;
};

// Whether the system has this face with Cyrillic in it.
bool HasCyrillicFace(const std::wstring& face);

// The system font for a LOGFONT of the program: a face the system lacks or
// draws without Cyrillic gets a stand-in.
LOGFONTW WideFont(const ui::LOGFONT& font, UINT dpi);

// The in-memory DLGTEMPLATE of a dialog without its controls, with its font set.
std::vector<WORD> BuildDialogTemplate(const TDialogTemplate& dialogTemplate, const std::wstring& fontFace,
                                      int pointSize);
// The face and point size a dialog is shown in.
std::pair<std::wstring, int> DialogFont(const TDialogTemplate& dialogTemplate);

// Lets an edit take only what Windows-1251 holds, however it arrives:
// typed, pasted, or set from outside (WM_SETTEXT, EM_REPLACESEL).
void FilterEdit(HWND edit);

// Main-window procedure and class.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ui::win32

namespace ui::win32 {
// A frame kept inside an area by the layer's rule for every screen.
::RECT KeptInside(const ::RECT& frame, const ::RECT& area);
}  // namespace ui::win32
