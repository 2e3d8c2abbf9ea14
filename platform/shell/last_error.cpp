#include "last_error.h"

namespace shell {

namespace {
thread_local ErrorCode t_lastError = systemError::kSuccess;
// Recorded on the UI thread only, one handler at a time.
ErrorCode g_lastDllError = systemError::kSuccess;
} // namespace

void setLastError(ErrorCode code)
{
    t_lastError = code;
}

ErrorCode lastError()
{
    return t_lastError;
}

void recordLastDllError()
{
    g_lastDllError = t_lastError;
}

ErrorCode lastDllError()
{
    return g_lastDllError;
}

} // namespace shell
