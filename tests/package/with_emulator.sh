#!/usr/bin/env bash
# Runs a command against a fresh emulator: starts it on 127.0.0.1 (any free
# port) with a generated administrator password, appends the IOR directory
# and the password file to the command, and stops the emulator by its pid.
# Usage: with_emulator.sh EMULATOR COMMAND [ARG...]
set -euo pipefail
emulator=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/sm_package.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
(umask 077 && head -c 24 /dev/urandom | base64 | tr -d '/+=' > "$dir/admin-password")
mkdir "$dir/ior"
"$emulator" --ior-dir "$dir/ior" --admin-password-file "$dir/admin-password" \
  --pwhash-limits min >"$dir/emulator.log" 2>&1 &
pid=$!
for _ in $(seq 150); do
  [ -f "$dir/ior/ready" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$dir/emulator.log" >&2; exit 1; }
  sleep 0.1
done
[ -f "$dir/ior/ready" ] || { echo "the emulator did not become ready" >&2; exit 1; }
"$@" "$dir/ior" "$dir/admin-password"
