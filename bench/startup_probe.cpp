// Linked into the program by the benchmark build (VEDANOR_STARTUP_PROBE): every
// paint of the main window's client area prints the probe's line.

#include "bench/startup_probe.h"
#include "ui/qt/qt_main_window.h"

namespace {

// Set while the static objects are made, before main shows anything.
[[maybe_unused]] const bool Hooked = (ui::qt::TQtMainWindow::PaintHook = &bench::NotePaint, true);

}  // namespace
