/*
 * Holds ShellExecuteA of shell32.dll in a static array built on first use; the table keeps only a
 * span over that array.
 */
#include "routine_table.h"

#include "shell_execute.h"

namespace shell {

const RoutineTable& platformRoutines()
{
    static const RoutineEntry entries[] = {
        {"shell32.dll", "ShellExecuteA", routineAddress(&ShellExecuteA)},
    };
    static const RoutineTable table(entries);
    return table;
}

} // namespace shell
