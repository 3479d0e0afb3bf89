#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a given time each, a few at a time,
# starting from the kept inputs of fuzz/corpus/<name>/. New inputs go to
# build/fuzz/work/<name>/, inputs that break a target to
# build/fuzz/artifacts/<name>/ (keep those in fuzz/corpus/<name>/ once mended).
# Usage: scripts/fuzz_run.sh SECONDS [PARALLEL] [TARGET...]
set -u
cd "$(dirname "$0")/.."
seconds=${1:-240}
parallel=${2:-2}
shift $(( $# >= 2 ? 2 : $# ))
bin=build/fuzz/fuzz
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in fuzz/*_fuzzer.cpp; do targets+=("$(basename "$f" _fuzzer.cpp)"); done
fi

run_one() {
  local name=$1
  local work=build/fuzz/work/$name artifacts=build/fuzz/artifacts/$name log=build/fuzz/logs/$name.log
  mkdir -p "$work" "$artifacts" build/fuzz/logs
  # The metafile targets take files as large as the drawing allowance is set for.
  local extra=()
  case $name in emf | wmf) extra=(-max_len=65536) ;; esac
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 "$bin/${name}_fuzzer" "$work" "fuzz/corpus/$name" \
    "${extra[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"$log" 2>&1
  local rc=$?
  local execs rate cov
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  printf '%-20s exit %-3s execs %-10s execs/s %-7s cov %-6s %s\n' "$name" "$rc" "${execs:-?}" "${rate:-?}" \
    "${cov:-?}" \
    "$(ls "$artifacts" | wc -l) artifacts"
}

failed=0
running=0
for name in "${targets[@]}"; do
  if [ ! -x "$bin/${name}_fuzzer" ]; then
    echo "$name: not built (make fuzz)"
    failed=1
    continue
  fi
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
for name in "${targets[@]}"; do
  [ -n "$(ls -A "build/fuzz/artifacts/$name" 2>/dev/null)" ] && failed=1
done
exit $failed
