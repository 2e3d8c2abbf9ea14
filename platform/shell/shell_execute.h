#pragma once

#include "platform/toolkit/form.h"

#include <cstdint>

namespace shell {

using ErrorCode = std::uint32_t;

// The system error codes that ShellExecuteA leaves behind.
namespace systemError {
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFileNotFound = 2;
inline constexpr ErrorCode kNoAssociation = 1155;
} // namespace systemError

// The calling thread's last-error value, which a routine sets before it returns.
void setLastError(ErrorCode code);
ErrorCode lastError();

// Results of ShellExecuteA: above 32 the document was handed on, 32 and below say why not.
namespace shellResult {
inline constexpr std::int32_t kFileNotFound = 2;
inline constexpr std::int32_t kNoAssociation = 31;
inline constexpr std::int32_t kHandedOn = 42;
} // namespace shellResult

inline constexpr std::int32_t kShowNormal = 1;

// Opens a document or web address with the desktop's opener (xdg-open on PATH), which hands it to the
// user's default application, for an address the default web browser. The opener is started directly
// with the file as its one argument, never through a shell, and detached: the call returns once the
// opener runs, nobody waits for it or for the browser, and it is reaped once it ends.
// - verb: null, empty or "open"; any other verb has no program here.
// - parameters: not passed on, since the opener takes exactly one argument; they only ever meant
//   something when the file is a program to start.
// - directory: the opener's working directory; null keeps ours, and a folder that does not exist
//   here (such as "C:\") gives way to the user's home folder.
// - owner and showCommand: accepted; the opener and the browser show themselves, and this routine
//   shows nothing of its own.
// Sets the last-error value: success, file not found (no opener on PATH, no file) or no association
// (verb not supported, opener could not be started).
std::int32_t ShellExecuteA(toolkit::WindowHandle owner, const char* verb, const char* file, const char* parameters,
                           const char* directory, std::int32_t showCommand);

} // namespace shell
