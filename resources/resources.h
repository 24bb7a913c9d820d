#pragma once
// The program's resource table, handed to the platform at start-up.

#include "ui/resources.h"

namespace res {

extern const ui::TResourceTable ProgramResources;

}  // namespace res
