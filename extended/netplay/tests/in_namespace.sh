#!/bin/sh
# Runs a test program so that no datagram can leave 127.0.0.0/8: in a fresh
# network namespace with only loopback up, or, where no namespace can be
# had, with NETPLAY_FALLBACK=1 (the program then takes its ports from the OS
# and sends no broadcast).
if unshare -rn sh -c 'ip link set lo up' >/dev/null 2>&1; then
  exec unshare -rn sh -c 'ip link set lo up && exec "$0" "$@"' "$@"
fi
echo "in_namespace.sh: no network namespace here; ports from the OS and no broadcasts" >&2
NETPLAY_FALLBACK=1 exec "$@"
