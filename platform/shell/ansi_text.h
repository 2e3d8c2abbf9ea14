#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

// A text of the program converted into the system's 8-bit code page for a routine that takes 8-bit
// texts. It is its handler's temporary: freed when the handler's scope ends, on return and when a
// run-time error leaves the handler alike.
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

} // namespace shell
