/*
 * Looks a routine up by library and entry name in the entries it was given, and raises the
 * toolkit's run-time error when either name is unknown.
 */
#include "routine_table.h"

#include "toolkit/runtime_error.h"

#include <QLatin1String>

#include <algorithm>

namespace shell {

RoutineTable::RoutineTable(std::span<const RoutineEntry> entries)
    : m_entries(entries)
{
}

RoutineAddress RoutineTable::find(const char* library, const char* entry) const
{
    const QLatin1String libraryName(library);
    const QLatin1String entryName(entry);
    const auto inLibrary = [&](const RoutineEntry& candidate) {
        return libraryName.compare(QLatin1String(candidate.library), Qt::CaseInsensitive) == 0;
    };
    // The library is checked first across all entries, so an unknown library reports File not
    // found rather than a missing entry point.
    if (std::none_of(m_entries.begin(), m_entries.end(), inLibrary))
        throw toolkit::RuntimeError(toolkit::error::kFileNotFound, QStringLiteral("File not found: %1").arg(libraryName));
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const RoutineEntry& candidate) {
        // Any letter case for the library, exact case for the entry: ShellExecutea in SHELL32.DLL
        // finds the library but not the entry.
        return inLibrary(candidate) && entryName == QLatin1String(candidate.entry);
    });
    if (found == m_entries.end()) {
        throw toolkit::RuntimeError(toolkit::error::kDllEntryPointNotFound,
                                    QStringLiteral("Can't find DLL entry point %1 in %2").arg(entryName, libraryName));
    }
    return found->address;
}

} // namespace shell
