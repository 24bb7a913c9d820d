#pragma once

#include "ui/objects.h"

namespace app {

// The program's application object: it only makes the main window.
class TOracleApp : public ui::TApplication {
 public:
  void InitMainWindow() override;
};

}  // namespace app
