#!/usr/bin/env bash
# Runs a test in a network of its own, with the loopback interface alone, where every name lookup
# goes to 127.0.0.1:53: there the test's SilentResolver takes the queries and answers none, so a
# lookup waits out the resolver's timeout and nothing ever leaves the machine.
set -euo pipefail
conf=$(mktemp)
trap 'rm -f "$conf"' EXIT
# One try of ten seconds: a UI thread that waits on it stalls for seconds, far beyond what a busy
# machine does to it.
printf 'nameserver 127.0.0.1\noptions timeout:10 attempts:1\n' >"$conf"
unshare --user --map-root-user --net --mount \
  sh -c 'ip link set lo up && mount --bind "$0" /etc/resolv.conf && exec "$@"' "$conf" "$@"
