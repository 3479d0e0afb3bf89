#!/usr/bin/env bash
# Runs every test program of a build under valgrind's memcheck, one process per
# suite as ctest runs them, JOBS at a time. Fails when any suite fails or
# memcheck reports anything (a read of memory nobody wrote, a bad free, an
# overrun the sanitizers missed); each suite's report is kept in LOG_DIR.
# Leaks are left to the sanitizer build, which already fails on them. Qt's
# regular expressions are interpreted: the code their JIT makes has no
# symbols, and memcheck takes its reads for reads of unwritten memory.
# Usage: memcheck.sh BUILD_DIR JOBS [PROGRAM...]
set -uo pipefail

build_dir=$(cd "$1" && pwd)
jobs=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
log_dir=${MEMCHECK_LOG_DIR:-$build_dir/memcheck-logs}
runtime=$build_dir/runtime

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for p in "$build_dir"/tests/*_tests; do programs+=("$(basename "$p")"); done
fi

# Tests that time the work or measure the memory it holds: under memcheck
# everything runs some thirty times slower and every block carries its
# bookkeeping, so what they measure no longer means anything.
skipped=$(grep -v '^\s*\(#\|$\)' "$here/memcheck_skipped.txt" | paste -sd: -)

rm -rf "$log_dir"
mkdir -p "$log_dir" "$runtime"
chmod 700 "$runtime"

list=$log_dir/suites.txt
: >"$list"
for program in "${programs[@]}"; do
  "$build_dir/tests/$program" --gtest_list_tests |
    sed -n 's/^\([^ #][^ ]*\)\.\( .*\)\?$/\1/p' | grep -v 'DISABLED_' |
    while read -r suite; do echo "$program $suite"; done >>"$list"
done

run_suite() {
  local program=$1 suite=$2
  local log=$log_dir/$program.${suite//\//_}.log
  (cd "$build_dir" &&
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime QT_ENABLE_REGEXP_JIT=0 \
      valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes --num-callers=40 \
      --leak-check=no --suppressions="$here/memcheck.supp" --gen-suppressions=all \
      --log-file="$log.valgrind" \
      "./tests/$program" --gtest_filter="$suite.*${skipped:+:-$skipped}" >"$log" 2>&1)
  local status=$?
  if [ $status -eq 0 ]; then
    rm -f "$log" "$log.valgrind"
  else
    echo "FAILED ($status) $program $suite: $log.valgrind"
  fi
  return 0
}
export -f run_suite
export build_dir log_dir runtime here skipped

echo "memcheck: $(wc -l <"$list") suites of ${#programs[@]} programs, $jobs at a time"
xargs -P "$jobs" -L 1 bash -c 'run_suite "$0" "$1"' <"$list" | tee "$log_dir/failed.txt"

status=0
for program in "${programs[@]}"; do
  contexts=0
  for f in "$log_dir/$program".*.log.valgrind; do
    [ -e "$f" ] || continue
    n=$(sed -n 's/.*ERROR SUMMARY: [0-9]* errors from \([0-9]*\) contexts.*/\1/p' "$f" | tail -1)
    contexts=$((contexts + ${n:-0}))
  done
  echo "$program: $contexts reports"
done
if [ -s "$log_dir/failed.txt" ]; then
  echo "memcheck failed: see the logs named above"
  status=1
fi
exit $status
