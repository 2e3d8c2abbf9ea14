// mimalloc at its best for this program: freed pages go back to the system at once. With its defaults
// it keeps them, and resident memory grows by a fifth over 200 reloads.
#include <mimalloc.h>

namespace {

const bool kSettingsApplied = [] {
    mi_option_set(mi_option_decommit_delay, 0);
    mi_option_enable(mi_option_page_reset);
    return true;
}();

} // namespace
