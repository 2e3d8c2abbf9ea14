#pragma once

#include "routine_binding.h"
#include "shell_execute.h"

namespace shell {

using ShellExecuteARoutine = decltype(ShellExecuteA);

// The program's one binding of the shell's document-opening routine, by the names "shell32.dll" and
// "ShellExecuteA": empty when the program starts, filled by its first call and kept for the run.
RoutineBinding<ShellExecuteARoutine>& shellExecuteABinding();

} // namespace shell
