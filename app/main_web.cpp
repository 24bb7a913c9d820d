// The web edition's entry: the page's screen, then the program as on every
// edition. A page has no command line.

#include "app/oracle_app.h"
#include "ui/web/web_screen.h"

namespace {

app::TOracleApp OracleApp;
ui::web::TWebScreen WebScreen;

}  // namespace

int main() {
  ui::SetScreen(&WebScreen);
  OracleApp.Init("MouseMsg");
  const int code = OracleApp.Run();
  OracleApp.Done();
  return code;
}
