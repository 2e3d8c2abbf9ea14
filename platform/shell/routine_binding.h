#pragma once

#include "routine_table.h"

namespace shell {

template <class Signature>
class RoutineBinding;

// A routine that the program refers to by library and entry name. The binding is empty until its
// first call looks the names up in the table; every later call goes straight to the stored routine.
// A lookup that fails raises the run-time error and leaves the binding empty, so the next call tries
// again. Bound and called on the UI thread only.
template <class Result, class... Arguments>
class RoutineBinding<Result(Arguments...)> {
public:
    using Routine = Result (*)(Arguments...);

    RoutineBinding(const char* library, const char* entry, const RoutineTable& table = platformRoutines())
        : m_library(library)
        , m_entry(entry)
        , m_table(&table)
    {
    }

    RoutineBinding(const RoutineBinding&) = delete;
    RoutineBinding& operator=(const RoutineBinding&) = delete;

    Result call(Arguments... arguments)
    {
        if (!m_routine)
            m_routine = reinterpret_cast<Routine>(m_table->find(m_library, m_entry));
        return m_routine(arguments...);
    }

    bool isBound() const { return m_routine != nullptr; }
    Routine routine() const { return m_routine; }

private:
    const char* m_library = nullptr;
    const char* m_entry = nullptr;
    const RoutineTable* m_table = nullptr;
    Routine m_routine = nullptr;
};

} // namespace shell
