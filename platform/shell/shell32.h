#pragma once

#include "platform/shell/shell_execute.h"

#include <QByteArray>
#include <QString>

namespace shell {

// How the program calls the shell's document-opening routine: its texts converted into the system's
// 8-bit code page, the routine bound by library and entry name at its first call, and the last-error
// value recorded after each call.

// A text of the program in the system's 8-bit code page, a temporary of its handler: freed when the
// handler's scope ends, on return and when a run-time error leaves the handler alike.
class AnsiText {
public:
    explicit AnsiText(const QString& text);
    ~AnsiText();

    AnsiText(const AnsiText&) = delete;
    AnsiText& operator=(const AnsiText&) = delete;

    // Valid while this temporary lives; never null.
    const char* get() const { return m_bytes.constData(); }

    // Texts converted since the program started, and those not yet freed; tests watch both.
    static int convertedCount();
    static int heldCount();

private:
    QByteArray m_bytes;
};

// ShellExecuteA as the program declares it, by library and entry name. The first call binds it and
// every later call goes straight to the bound routine. A binding that cannot be made raises the
// run-time error ("File not found" for the library, "Can't find DLL entry point" for the entry) and
// is tried again at the next call. UI thread only.
class ShellExecuteADeclaration {
public:
    using Routine = decltype(&ShellExecuteA);

    ShellExecuteADeclaration(const char* library, const char* entry);

    ShellExecuteADeclaration(const ShellExecuteADeclaration&) = delete;
    ShellExecuteADeclaration& operator=(const ShellExecuteADeclaration&) = delete;

    std::int32_t call(toolkit::WindowHandle owner, const char* verb, const char* file, const char* parameters,
                      const char* directory, std::int32_t showCommand);

    // The bound routine, null until the first call binds it.
    Routine routine() const { return m_routine; }

private:
    const char* m_library = nullptr;
    const char* m_entry = nullptr;
    Routine m_routine = nullptr;
};

// The program's one declaration: "ShellExecuteA" of "shell32.dll".
ShellExecuteADeclaration& shellExecuteA();

// The program's own copy of the last-error value, taken right after each call of the declared
// routine, before anything else can overwrite the thread's value.
ErrorCode lastDllError();

} // namespace shell
