#!/usr/bin/env bash
# A default configure needs only the program's packages: without Google
# Benchmark it succeeds with a one-line notice and leaves the benchmarks out;
# asked for them explicitly it fails, naming what is missing; with Google
# Benchmark installed the default builds them.
#   tst_configure.sh <source folder>
set -u
source="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

configure() { # <folder> <cmake arguments...>
    local dir="$work/$1"; shift
    cmake -S "$source" -B "$dir" "$@" >"$dir.log" 2>&1
}
has_bench() { [ -d "$1/bench" ]; } # add_subdirectory(bench) makes it
notice='Benchmarks not built: Google Benchmark is missing (bash scripts/setup --test installs it)'

configure missing -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    || { cat "$work/missing.log"; echo "FAIL: default configure without Google Benchmark"; fail=1; }
[ "$(grep -c 'Benchmark' "$work/missing.log")" -eq 1 ] && grep -qx -- "-- $notice" "$work/missing.log" \
    || { cat "$work/missing.log"; echo "FAIL: not the one notice"; fail=1; }
! has_bench "$work/missing" || { echo "FAIL: benchmarks configured without Google Benchmark"; fail=1; }

if configure required -DVEK_BUILD_BENCHMARKS=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON; then
    echo "FAIL: VEK_BUILD_BENCHMARKS=ON configured without Google Benchmark"; fail=1
fi
grep -q 'benchmark' "$work/required.log" || { cat "$work/required.log"; echo "FAIL: the error does not name benchmark"; fail=1; }

configure present || { cat "$work/present.log"; echo "FAIL: default configure"; fail=1; }
has_bench "$work/present" || { echo "FAIL: benchmarks not configured with Google Benchmark installed"; fail=1; }
! grep -q 'Benchmarks not built' "$work/present.log" || { echo "FAIL: notice with Google Benchmark installed"; fail=1; }

configure off -DVEK_BUILD_BENCHMARKS=OFF || { cat "$work/off.log"; echo "FAIL: configure with VEK_BUILD_BENCHMARKS=OFF"; fail=1; }
! has_bench "$work/off" || { echo "FAIL: benchmarks configured with VEK_BUILD_BENCHMARKS=OFF"; fail=1; }
! grep -q 'Benchmarks not built' "$work/off.log" || { echo "FAIL: notice although the benchmarks were turned off"; fail=1; }

exit $fail
