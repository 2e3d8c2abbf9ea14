#pragma once

#include <span>

namespace shell {

// The address of a routine of any signature; whoever binds it knows the signature it declared.
using RoutineAddress = void (*)();

template <class Function>
RoutineAddress routineAddress(Function* function)
{
    return reinterpret_cast<RoutineAddress>(function);
}

struct RoutineEntry {
    const char* library = nullptr;
    const char* entry = nullptr;
    RoutineAddress address = nullptr;
};

// Routines by library and entry name. Library names match in any letter case, entry names exactly.
class RoutineTable {
public:
    explicit RoutineTable(std::span<const RoutineEntry> entries);

    // Raises the run-time error "File not found" for an unknown library and "Can't find DLL entry
    // point" for an unknown entry of a known one.
    RoutineAddress find(const char* library, const char* entry) const;

private:
    std::span<const RoutineEntry> m_entries;
};

// The routines that our platform layer offers in place of the system's.
const RoutineTable& platformRoutines();

} // namespace shell
