/*
 * Reads this process's resident size, peak resident size and thread count from /proc/self/status,
 * its heap in use from glibc's mallinfo2, and its open descriptors from /proc/self/fd.
 */
#include "tests/support/process_stats.h"

#include <QDir>
#include <QFile>

#include <malloc.h>

#include <stdexcept>

namespace testsupport {

ProcessStats currentProcessStats()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    ProcessStats stats;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // From "VmRSS:\t   12345 kB" this takes "12345"; the unit is always kB.
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0);
        if (line.startsWith("VmRSS:"))
            stats.residentKiB = value.toLongLong();
        else if (line.startsWith("VmHWM:"))
            stats.peakResidentKiB = value.toLongLong();
        else if (line.startsWith("Threads:"))
            stats.threads = value.toInt();
    }
    const struct mallinfo2 heap = mallinfo2();
    // uordblks is the bytes allocated from the arenas, and hblkhd the bytes in mmapped blocks;
    // their sum is converted to KiB.
    stats.heapInUseKiB = static_cast<qint64>((heap.uordblks + heap.hblkhd) / 1024);
    return stats;
}

void resetPeakResident()
{
    // The kernel's documented way to reset VmHWM.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        throw std::runtime_error("cannot reset the peak resident figure through /proc/self/clear_refs");
}

int openFileCount()
{
    // Each open descriptor is one entry. QDir::System lets sockets, pipes and similar entries
    // count along with regular files.
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace testsupport
