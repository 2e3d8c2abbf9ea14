#pragma once

#include <QtGlobal>

namespace testsupport {

struct ProcessStats {
    qint64 residentKiB = 0;
    qint64 peakResidentKiB = 0;
    // What the program holds from the allocator, without the pages it keeps cached for reuse.
    qint64 heapInUseKiB = 0;
    int threads = 0;
};

// This process's figures as the kernel reports them now.
ProcessStats currentProcessStats();

} // namespace testsupport
