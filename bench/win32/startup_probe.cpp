// Linked into vedanor.exe by the benchmark build (VEDANOR_STARTUP_PROBE): the
// first paint of the main window prints the probe's line and ends the program.

#include "ui/win32/win32_screen.h"
#include "bench/win32/startup_probe.h"

namespace {

[[maybe_unused]] const bool Hooked = (ui::win32::TWin32Screen::PaintHook = &bench::NoteFirstPaint, true);

}  // namespace
