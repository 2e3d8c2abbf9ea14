#pragma once

#include <memory>

namespace player::stream {

class GuardedStream;

// The streams libmpv has open, each under a number that is never used again. libmpv may call a
// stream's cancel even after it has closed the stream, so it holds the number, never a pointer: a
// late call finds nothing under it. All calls are safe from any thread.
class OpenStreams {
public:
    // The cookie that libmpv holds for the stream.
    static void* add(std::unique_ptr<GuardedStream> stream);
    // The stream, or none once it has been closed.
    static std::shared_ptr<GuardedStream> find(void* cookie);
    static void close(void* cookie);
};

} // namespace player::stream
