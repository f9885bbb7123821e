#!/usr/bin/env bash
# scripts/setup without root and with packages missing prints the one install
# line that is needed and fails; with nothing missing it succeeds quietly.
set -u
setup="$1"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
mkdir "$fake/root"

cat > "$fake/id" <<'SH'
#!/bin/sh
echo 1000
SH
cat > "$fake/dpkg-query" <<'SH'
#!/bin/sh
pkg=$(eval echo \${$#})
case " $FAKE_MISSING " in
    *" $pkg "*) exit 1 ;;
esac
printf 'install ok installed'
SH
chmod +x "$fake/id" "$fake/dpkg-query"

fail=0
out=$(PATH="$fake:$PATH" FAKE_MISSING="cmake xdotool" bash "$setup" --test 2>&1)
rc=$?
[ $rc -ne 0 ] || { echo "FAIL: missing packages without root should fail"; fail=1; }
echo "$out" | grep -qx 'sudo apt-get install cmake xdotool' || { echo "FAIL: install line: $out"; fail=1; }
[ "$(echo "$out" | grep -c 'sudo apt-get')" -eq 1 ] || { echo "FAIL: more than one install line"; fail=1; }

out=$(PATH="$fake:$PATH" FAKE_MISSING="xdotool" bash "$setup" 2>&1)
rc=$?
[ $rc -eq 0 ] && [ -z "$out" ] || { echo "FAIL: test-only package should not be needed to run: rc=$rc $out"; fail=1; }

# Spelling: the library to build with; the dictionaries its tests use.
out=$(PATH="$fake:$PATH" FAKE_MISSING="libhunspell-dev pkg-config hunspell-de-de" bash "$setup" 2>&1)
echo "$out" | grep -qx 'sudo apt-get install pkg-config libhunspell-dev' || { echo "FAIL: build packages: $out"; fail=1; }
out=$(PATH="$fake:$PATH" FAKE_MISSING="hunspell-en-us hunspell-de-de" bash "$setup" --test 2>&1)
echo "$out" | grep -qx 'sudo apt-get install hunspell-en-us hunspell-de-de' || { echo "FAIL: test dictionaries: $out"; fail=1; }
out=$(PATH="$fake:$PATH" FAKE_MISSING="hunspell-en-us hunspell-de-de" bash "$setup" 2>&1)
rc=$?
[ $rc -eq 0 ] && [ -z "$out" ] || { echo "FAIL: dictionaries should not be needed to build: rc=$rc $out"; fail=1; }

# As root: every apt-get call waits for the package manager's lock, and the
# script says so; a lock still held at the end fails with a clear message.
# apt-get and id are fakes here, so nothing is installed.
cat > "$fake/root/id" <<'SH'
#!/bin/sh
echo 0
SH
cat > "$fake/root/apt-get" <<'SH'
#!/bin/sh
echo "$*" >> "$FAKE_LOG"
if [ -n "${FAKE_LOCKED:-}" ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
    exit 100
fi
SH
chmod +x "$fake/root/id" "$fake/root/apt-get"
log="$fake/apt.log"
out=$(PATH="$fake/root:$fake:$PATH" FAKE_LOG="$log" FAKE_MISSING="xdotool" VEK_SETUP_LOCK_WAIT=42 \
      bash "$setup" --test 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: install as root: rc=$rc $out"; fail=1; }
[ "$(grep -c . "$log")" -eq 2 ] || { echo "FAIL: expected update and install: $(cat "$log")"; fail=1; }
grep -q -- '-o DPkg::Lock::Timeout=42 update' "$log" || { echo "FAIL: update does not wait: $(cat "$log")"; fail=1; }
grep -q -- '-o DPkg::Lock::Timeout=42 install .*xdotool' "$log" || { echo "FAIL: install does not wait: $(cat "$log")"; fail=1; }
echo "$out" | grep -q "waiting up to 42 s" || { echo "FAIL: does not say it waits: $out"; fail=1; }

rm -f "$log"
out=$(PATH="$fake/root:$fake:$PATH" FAKE_LOG="$log" FAKE_MISSING="xdotool" FAKE_LOCKED=1 \
      bash "$setup" --test 2>&1)
rc=$?
[ $rc -ne 0 ] || { echo "FAIL: a held lock should fail"; fail=1; }
grep -q -- '-o DPkg::Lock::Timeout=600 update' "$log" || { echo "FAIL: default wait: $(cat "$log")"; fail=1; }
[ "$(grep -c . "$log")" -eq 1 ] || { echo "FAIL: went on after update failed: $(cat "$log")"; fail=1; }
echo "$out" | grep -q "'apt-get update' failed (exit 100)" || { echo "FAIL: no clear message: $out"; fail=1; }
echo "$out" | grep -q "lock" || { echo "FAIL: message does not name the lock: $out"; fail=1; }

out=$(PATH="$fake/root:$fake:$PATH" FAKE_LOG="$log" FAKE_MISSING="xdotool" VEK_SETUP_LOCK_WAIT=soon \
      bash "$setup" --test 2>&1)
rc=$?
[ $rc -ne 0 ] && echo "$out" | grep -q "number of seconds" || { echo "FAIL: bad wait accepted: rc=$rc $out"; fail=1; }

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else exit 1; fi
