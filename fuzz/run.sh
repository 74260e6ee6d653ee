#!/usr/bin/env bash
# Runs fuzz targets of a LUMICEL_FUZZ build, as many side by side as there
# are cores and 2 GB of memory for each, each for the given seconds on its
# seeds and on the corpus it grew before, and fails when one of them finds a
# crash (its input is kept under <build>/fuzz-crashes).
# usage: fuzz/run.sh <build dir> <seconds> [target ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(json native formula numfmt csv xml_data xml_parser xlsx xlsx_formulas xlsx_roads compound_file)

seeds() {
  case $1 in
    csv) echo "$here/tests/data/csv" ;;
    xml_data | xml_parser) echo "$here/tests/data/xml" ;;
    xlsx) echo "$here/io/xlsx/testdata $here/tests/data/zip" ;;
    *) echo "$here/fuzz/seeds/$1" ;;
  esac
}

# Each target may take 2 GB: a small machine runs them a few at a time.
memory_slots=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / (2048 * 1024) ))
at_once=$(nproc)
[ "$memory_slots" -lt "$at_once" ] && at_once=$memory_slots
[ "$at_once" -ge 1 ] || at_once=1

mkdir -p "$build/fuzz-crashes"
failed=0
for ((first = 0; first < ${#targets[@]}; first += at_once)); do
  batch=("${targets[@]:first:at_once}")
  pids=()
  for target in "${batch[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    # Leaks are left to the unit tests: caches live as long as the process.
    # shellcheck disable=SC2046
    "$build/bin/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -detect_leaks=0 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/$target-" "$corpus" $(seeds "$target") \
      >"$build/fuzz-$target.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    target=${batch[$i]}
    if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$target.log")
    echo "fuzz $target: $status, ${runs:-0} executions"
    if [ $status = FAILED ]; then tail -40 "$build/fuzz-$target.log"; fi
  done
done
exit $failed
