#!/usr/bin/env bash
# The asynchronous example (examples/async_checks.cpp) against a fresh
# emulator (run through tests/package/with_emulator.sh, which appends the
# IOR directory and the administrator's password file): the administrator's
# login through a future and one check per object, answered in the order
# asked (an object the emulator does not know is granted nothing); a wrong
# password ends the login future with SM_LOGIN_FAILURE.
# Usage: with_emulator.sh EMULATOR bash async_checks.sh ASYNC_CHECKS_EXAMPLE
set -uo pipefail
example=$1 ior=$2 password=$3
wrong=$(mktemp)
trap 'rm -f "$wrong"' EXIT
echo "not-the-password" >"$wrong"
sessions="file://$ior/ProductSessionManager.ior" access="file://$ior/AccessManager.ior"
failures=0
all="view granted modify granted delete granted configure granted"
none="view denied modify denied delete denied configure denied"

status=0
out=$("$example" "$sessions" "$access" admin "$password" 127.0.0.1 network ne-1.board-2 no-such-object 2>&1) ||
  status=$?
expected=$(printf '%s\n' "network: $all" "ne-1.board-2: $all" "no-such-object: $none")
if [ "$status" -ne 0 ] || [ "$out" != "$expected" ]; then
  echo "FAILED: checks as admin: status $status, printed:"; echo "$out"
  failures=$((failures + 1))
fi

status=0
out=$("$example" "$sessions" "$access" admin "$wrong" 127.0.0.1 network 2>&1) || status=$?
if [ "$status" -ne 1 ] || ! grep -Eq '^login refused \(reason' <<<"$out"; then
  echo "FAILED: wrong password: status $status, printed:"; echo "$out"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "async_checks example: ok"
exit "$failures"
