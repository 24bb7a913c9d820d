#include "app/oracle_app.h"

#include "app/oracle_window.h"
#include "resources/resources.h"
#include "ui/win1251.h"

namespace app {

using namespace ui::literals;

void TOracleApp::InitMainWindow() {
  // The platform finds the menu, the templates and the icon in the program's table.
  ui::UseResources(res::ProgramResources);
  MainWindow = std::make_unique<TOracleWindow>(nullptr, " Веданор for Windows"_cp1251);
}

}  // namespace app
