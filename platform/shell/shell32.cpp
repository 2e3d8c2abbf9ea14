/*
 * Implements AnsiText's counted conversion and the single ShellExecuteA declaration. Its call
 * binds the routine on first use through bind, which takes shell32.dll in any letter case and only
 * the exact entry ShellExecuteA. It then calls the routine and copies the thread's last-error
 * value for lastDllError to return.
 */
#include "platform/shell/shell32.h"

#include "platform/toolkit/runtime_error.h"

#include <QLatin1String>

#include <atomic>

namespace shell {

namespace {

std::atomic<int> g_converted = 0;
std::atomic<int> g_held = 0;
// Recorded on the UI thread only, one handler at a time.
ErrorCode g_lastDllError = systemError::kSuccess;

// Our platform layer offers its one routine in place of the system's: library names match in any
// letter case, entry names exactly.
ShellExecuteADeclaration::Routine bind(const char* library, const char* entry)
{
    const QLatin1String libraryName(library);
    // The library is checked first, so a wrong library reports File not found whatever the entry.
    if (libraryName.compare(QLatin1String("shell32.dll"), Qt::CaseInsensitive) != 0)
        throw toolkit::RuntimeError(toolkit::error::kFileNotFound, QStringLiteral("File not found: %1").arg(libraryName));
    if (qstrcmp(entry, "ShellExecuteA") != 0) {
        throw toolkit::RuntimeError(toolkit::error::kDllEntryPointNotFound,
                                    QStringLiteral("Can't find DLL entry point %1 in %2").arg(QLatin1String(entry), libraryName));
    }
    return &ShellExecuteA;
}

} // namespace

AnsiText::AnsiText(const QString& text)
    : m_bytes(text.toLocal8Bit())
{
    ++g_converted;
    ++g_held;
}

AnsiText::~AnsiText()
{
    --g_held;
}

int AnsiText::convertedCount()
{
    return g_converted;
}

int AnsiText::heldCount()
{
    return g_held;
}

ShellExecuteADeclaration::ShellExecuteADeclaration(const char* library, const char* entry)
    : m_library(library)
    , m_entry(entry)
{
}

std::int32_t ShellExecuteADeclaration::call(toolkit::WindowHandle owner, const char* verb, const char* file,
                                            const char* parameters, const char* directory, std::int32_t showCommand)
{
    // A failed bind throws before m_routine is set, so the next call tries again.
    if (!m_routine)
        m_routine = bind(m_library, m_entry);
    const std::int32_t result = m_routine(owner, verb, file, parameters, directory, showCommand);
    // Copied at once, before anything else on this thread can set a new last-error value.
    g_lastDllError = lastError();
    return result;
}

ShellExecuteADeclaration& shellExecuteA()
{
    static ShellExecuteADeclaration declaration("shell32.dll", "ShellExecuteA");
    return declaration;
}

ErrorCode lastDllError()
{
    return g_lastDllError;
}

} // namespace shell
