#include "shell32.h"

namespace shell {

RoutineBinding<ShellExecuteARoutine>& shellExecuteABinding()
{
    static RoutineBinding<ShellExecuteARoutine> binding("shell32.dll", "ShellExecuteA");
    return binding;
}

} // namespace shell
