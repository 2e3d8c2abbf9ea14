#pragma once

#include <cstdint>

namespace shell {

using ErrorCode = std::uint32_t;

// The system error codes that our routines leave behind.
namespace systemError {
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFileNotFound = 2;
inline constexpr ErrorCode kNoAssociation = 1155;
} // namespace systemError

// The calling thread's last-error value, which a routine sets before it returns.
void setLastError(ErrorCode code);
ErrorCode lastError();

// The program's own copy, taken right after a call of a bound routine, before anything else can
// overwrite the thread's value.
void recordLastDllError();
ErrorCode lastDllError();

} // namespace shell
