// jemalloc reads its settings from this symbol before the first allocation. One arena for all
// threads: libmpv's many short-lived threads would otherwise spread their memory over 32 arenas
// (four per processor) that each keep partly used pages. A thread of jemalloc's own gives back what
// the arena no longer uses within about a second, also when no allocation comes to trigger it.
extern "C" {
extern const char* const malloc_conf;
const char* const malloc_conf = "narenas:1,background_thread:true,dirty_decay_ms:1000";
}
