#pragma once

#include "platform/toolkit/program.h"

namespace app {

// Everything the toolkit needs to run the program: its names and its start-up window.
toolkit::ProjectDescription marveluneProject();

} // namespace app
