/*
 * Converts a text with the local 8-bit codec and keeps two atomic counts: texts converted so far,
 * and instances still alive.
 */
#include "ansi_text.h"

#include <atomic>

namespace shell {

namespace {
std::atomic<int> g_converted = 0;
std::atomic<int> g_held = 0;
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

} // namespace shell
