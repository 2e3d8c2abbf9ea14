#pragma once

#include <QtGlobal>

namespace testsupport {

struct ProcessStats {
    qint64 residentKiB = 0;
    qint64 peakResidentKiB = 0;
    int threads = 0;
};

// This process's figures as the kernel reports them now.
ProcessStats currentProcessStats();

} // namespace testsupport
