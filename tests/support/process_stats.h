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

// Starts the peak resident figure afresh from what is resident now.
void resetPeakResident();

// Open file descriptors of this process.
int openFileCount();

} // namespace testsupport
