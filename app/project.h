#pragma once

#include "toolkit/program.h"

namespace app {

// Everything the toolkit needs to run the program: its windows, the first of them, its names.
toolkit::ProjectDescription marveluneProject();

} // namespace app
