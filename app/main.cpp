#include "app/oracle_app.h"
#include "ui/qt/qt_platform.h"

namespace {
app::TOracleApp OracleApp;
}

// Nothing from the command line or the environment changes what the program
// does: the toolkit is given the program's name alone.
int main(int, char** argv) {
  ui::qt::TQtPlatform platform(argv[0] != nullptr ? argv[0] : "vedanor");
  OracleApp.Init("MouseMsg");
  const int code = OracleApp.Run();
  OracleApp.Done();
  return code;
}
