// About and Help: plain dialogs of their own templates, whatever they end with.

#include "app/oracle_window.h"
#include "resources/ids.h"

namespace app {

using namespace ui;

void TOracleWindow::CMAbout() { Application->ExecDialog(new TDialog(this, res::dlg_About)); }

void TOracleWindow::CMHelp() { Application->ExecDialog(new TDialog(this, res::dlg_Help)); }

}  // namespace app
