#!/usr/bin/env bash
# The program runs on jemalloc, with its settings, in every library: those loaded later included.
# The dynamic linker reports each symbol binding of the running program; every malloc, free and
# the rest of the family must bind to jemalloc, also libmpv's, whose threads caused the growth.
set -euo pipefail

program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every symbol is bound as its library loads, so the bindings of a library are there once it is.
QT_QPA_PLATFORM=offscreen LD_BIND_NOW=1 LD_DEBUG=bindings LD_DEBUG_OUTPUT="$work/bindings" \
  "$program" >"$work/program.log" 2>&1 &
pid=$!
bindings=$work/bindings.$pid

# libmpv may load after the splash; its first binding of malloc shows it is there. jemalloc starts
# a thread of its own, soon after its first allocation, only when the program's settings reached it.
libmpv_loaded() { grep -q "^ *$pid:.*binding file [^ ]*libmpv\.so[^ ]* .*symbol \`malloc'" "$bindings" 2>/dev/null; }
settings_taken() { grep -qx jemalloc_bg_thd /proc/"$pid"/task/*/comm 2>/dev/null; }
for _ in $(seq 600); do
  libmpv_loaded && settings_taken && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended: $(tail -5 "$work/program.log")"
  sleep 0.1
done
libmpv_loaded || fail "libmpv was not loaded within 60 s"
settings=taken
settings_taken || settings=missing
kill "$pid"

# The C library's reallocarray only multiplies and calls realloc, which binds to jemalloc like the rest.
family='malloc|free|calloc|realloc|posix_memalign|aligned_alloc|memalign|valloc|pvalloc|malloc_usable_size'
wrong=$(grep -E "symbol \`($family)'" "$bindings" | grep -v " to [^ ]*/libjemalloc\.so\.2 " || true)
[ -z "$wrong" ] || fail "allocations bound elsewhere than to jemalloc:
$(echo "$wrong" | head -10)"
[ "$settings" = taken ] || fail "jemalloc runs without the program's settings"
echo "every allocation of the program goes to jemalloc, with the program's settings"
