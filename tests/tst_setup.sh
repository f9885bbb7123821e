#!/usr/bin/env bash
# scripts/setup without root and with packages missing prints the one install
# line that is needed and fails; with nothing missing it succeeds quietly.
set -u
setup="$1"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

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

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else exit 1; fi
