#pragma once

#include <QString>

#include <cstdint>

namespace toolkit {

// Every operation on a window or control returns a status: negative fails, zero and positive pass.
using Status = std::int32_t;

inline constexpr Status kStatusOk = 0;

// A failing status carries the run-time error number in its low word, like an automation error.
constexpr Status failingStatus(int errorNumber)
{
    return static_cast<Status>(0x800A0000u | static_cast<std::uint32_t>(errorNumber & 0xFFFF));
}

constexpr int errorNumberOf(Status status)
{
    return static_cast<int>(static_cast<std::uint32_t>(status) & 0xFFFF);
}

// Records why an operation failed so that the status check can report it, then returns the failing status.
Status fail(int errorNumber, const QString& description);

// Raises the run-time error for a failing status; a passing status goes through unchanged.
void checkStatus(Status status);

} // namespace toolkit
