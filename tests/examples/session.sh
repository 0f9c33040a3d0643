#!/usr/bin/env bash
# The README's client (examples/session.cpp) as written, against a fresh
# emulator (run through tests/package/with_emulator.sh, which appends the
# IOR directory and the administrator's password file): a session by IOR
# and by corbaloc:iiop:1.2@, a wrong password, and the plain
# corbaloc:iiop:host:port (GIOP 1.0), which cannot carry the wide user name
# and says what to use instead.
# Usage: with_emulator.sh EMULATOR bash session.sh SESSION_EXAMPLE
set -uo pipefail
example=$1 ior=$2 password=$3
port=$(cat "$ior/port")
wrong=$(mktemp)
trap 'rm -f "$wrong"' EXIT
echo "not-the-password" >"$wrong"
failures=0

# expect STATUS PATTERN URL PASSWORD_FILE: the example's exit status and a
# pattern of what it printed.
expect() {
  local want=$1 pattern=$2 url=$3 pw=$4 out status=0
  out=$("$example" "$url" admin "$pw" 127.0.0.1 2>&1) || status=$?
  if [ "$status" -ne "$want" ] || ! grep -Eq -- "$pattern" <<<"$out"; then
    echo "FAILED: session $url (password $pw): status $status, expected $want and /$pattern/:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

expect 0 '^(runtime|maintenance) mode$' "file://$ior/ProductSessionManager.ior" "$password"
expect 0 '^(runtime|maintenance) mode$' "corbaloc:iiop:1.2@127.0.0.1:$port/ProductSessionManager" "$password"
expect 1 '^login refused \(reason' "file://$ior/ProductSessionManager.ior" "$wrong"
expect 1 'MARSHAL.*wide strings need GIOP 1.1 or later: use corbaloc:iiop:1.2@host:port' \
  "corbaloc:iiop:127.0.0.1:$port/ProductSessionManager" "$password"
[ "$failures" -eq 0 ] && echo "session example: ok"
exit "$failures"
