#include "platform/player/stream/open_streams.h"

#include "platform/player/stream/guarded_stream.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace player::stream {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::uintptr_t, std::shared_ptr<GuardedStream>> streams;
    std::uintptr_t lastNumber = 0;
};

// Never destroyed: a late cancel may come while the program ends.
Registry& registry()
{
    static auto* streams = new Registry;
    return *streams;
}

std::uintptr_t numberOf(void* cookie)
{
    return reinterpret_cast<std::uintptr_t>(cookie);
}

} // namespace

void* OpenStreams::add(std::unique_ptr<GuardedStream> stream)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const std::uintptr_t number = ++r.lastNumber;
    r.streams.emplace(number, std::move(stream));
    return reinterpret_cast<void*>(number);
}

std::shared_ptr<GuardedStream> OpenStreams::find(void* cookie)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.streams.find(numberOf(cookie));
    return found != r.streams.end() ? found->second : nullptr;
}

void OpenStreams::close(void* cookie)
{
    std::shared_ptr<GuardedStream> closing;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto found = r.streams.find(numberOf(cookie));
        if (found == r.streams.end())
            return;
        closing = std::move(found->second);
        r.streams.erase(found);
    }
    // Gone here, outside the lock, unless a cancel still holds it.
}

} // namespace player::stream
