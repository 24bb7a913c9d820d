// The Windows edition's entry: the program on the Win32 screen.

#include "app/oracle_app.h"
#include "ui/win32/win32_screen.h"

namespace {
app::TOracleApp OracleApp;
}

int wmain(int, wchar_t**) {
  ui::win32::TWin32Screen screen;
  ui::SetScreen(&screen);
  OracleApp.Init("MouseMsg");
  const int code = OracleApp.Run();
  OracleApp.Done();
  ui::SetScreen(nullptr);
  return code;
}
