// About and Help: plain dialogs of their own templates, whatever they end with.

#include "app/oracle_window.h"

namespace app {

using namespace ui;

void TOracleWindow::CMAbout() { Application->ExecDialog(new TDialog(this, 100)); }

void TOracleWindow::CMHelp() { Application->ExecDialog(new TDialog(this, 200)); }

}  // namespace app
