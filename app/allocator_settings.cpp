// jemalloc reads its settings from this symbol before the first allocation. A thread of its own
// gives back what idle arenas hold, those of libmpv's ended threads included, within about a second:
// without it an arena is only tidied when its next allocation comes, which for a gone thread is never.
extern "C" {
extern const char* const malloc_conf;
const char* const malloc_conf = "background_thread:true,dirty_decay_ms:1000";
}
