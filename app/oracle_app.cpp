#include "app/oracle_app.h"

#include "app/oracle_window.h"
#include "ui/win1251.h"

namespace app {

using namespace ui::literals;

void TOracleApp::InitMainWindow() {
  MainWindow = std::make_unique<TOracleWindow>(nullptr, " Веданор for Windows"_cp1251);
}

}  // namespace app
