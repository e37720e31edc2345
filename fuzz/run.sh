#!/usr/bin/env bash
# Runs every fuzz program for SECONDS each, one after another, from its seed files in
# fuzz/corpus/<name>/. A crash, a hang (an input taking over 10 s), a sanitizer report or a
# finding of the program's own checks stops that program; its input is saved in the seed
# folder (crash-*, timeout-*, leak-*, oom-*), so every later run replays it first and fails
# until the fault is fixed. New inputs found on the way go to BUILD/fuzz-corpus/<name>/
# (the seed folders stay as committed). Exit status: non-zero when any program found something.
#
#   fuzz/run.sh SECONDS [BUILD]        BUILD: a tree configured with -DZENTRIX6_FUZZ=ON
#                                       (default build-asan)
#   FUZZ_ONLY=name fuzz/run.sh ...      runs one program only
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [BUILD]}
build=${2:-build-asan}
[ -d "$build/fuzz" ] || { echo "no fuzz programs in $build (configure with -DZENTRIX6_FUZZ=ON)" >&2; exit 2; }

# Qt's and fontconfig's own allocations kept for the life of the process are not ours.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

failed=()
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  [ -n "${FUZZ_ONLY:-}" ] && [ "$name" != "$FUZZ_ONLY" ] && continue
  prog="$build/fuzz/fuzz_$name"
  if [ ! -x "$prog" ]; then
    echo "== $name: $prog missing" >&2
    failed+=("$name")
    continue
  fi
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  log="$build/fuzz-$name.log"
  echo "== $name: $seconds s"
  "$prog" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$seeds" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  echo "   runs ${execs:-?}, ${rate:-?}/s, corpus $(find "$work" -type f | wc -l) files ($(du -sk "$work" | cut -f1) KiB), status $rc"
  if [ $rc -ne 0 ]; then
    failed+=("$name")
    echo "   FOUND: see $log; the input is kept in $seeds" >&2
    grep -E "ERROR|SUMMARY|fuzz finding|runtime error|Test unit written" "$log" | head -20 >&2
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
