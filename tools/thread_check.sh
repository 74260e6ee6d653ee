#!/usr/bin/env bash
# Builds, with clang under ThreadSanitizer, the program and the tests of the
# layers whose work runs on several threads, runs those tests, then converts
# workbooks large enough to be read and written on several threads, on four
# cores where there are four. Any report of the sanitizer fails the run.
# Usage: tools/thread_check.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
# The layers with tests of threaded code (LUMICEL_THREADED_TESTS).
threaded_tests=(core_tests model_tests formula_tests io_tests xlsx_tests pdf_tests)

rm -rf "$build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMICEL_TSAN=ON
cmake --build "$build" -j "$(nproc)" --target lumicel-cli "${threaded_tests[@]}"

# A report makes the program exit with 66 once it is done.
export TSAN_OPTIONS="exitcode=66 second_deadlock_stack=1"

# The test programs side by side, each in the build folder as CTest runs them.
printf '%s\n' "${threaded_tests[@]}" |
  (cd "$build" && xargs -P "$(nproc)" -I{} sh -c 'bin/{} --gtest_brief=1 > {}.log 2>&1 || { cat {}.log; exit 1; }')
echo "thread check: ${threaded_tests[*]} passed"

# The first four cores this process may use, as a list for taskset.
first_cores() {
  local allowed cores=() part
  allowed=$(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status)
  IFS=, read -ra parts <<< "$allowed"
  for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then
      for ((core = ${part%-*}; core <= ${part#*-}; core++)); do cores+=("$core"); done
    else
      cores+=("$part")
    fi
  done
  local IFS=,
  echo "${cores[*]:0:$1}"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli=("taskset" "-c" "$(first_cores 4)" "$build/bin/lumicel-cli")
seq 1 40000 > "$work/numeros.csv"
# 240,000 cells of numbers, decimals, dates and repeated texts.
awk 'BEGIN { print "n;decimal;fecha;texto;doble;grupo";
             for (i = 1; i <= 40000; i++)
               printf "%d;%d,%02d;%02d/%02d/20%02d;texto %d;%d;g%d\n", i, i, i % 100, i % 28 + 1, i % 12 + 1, i % 30, i % 700, 2 * i, i % 9 }' \
  > "$work/tabla.csv"
for road in "numeros.csv numeros_copia.csv" "tabla.csv tabla.csv.xlsx" "tabla.csv.xlsx tabla_de_xlsx.csv" \
            "tabla.csv.xlsx tabla_copia.xlsx" "tabla.csv.xlsx tabla.lumicel" "tabla.lumicel tabla_de_lumicel.csv"; do
  read -r from to <<< "$road"
  (cd "$work" && "${cli[@]}" convert "$from" "$to" > /dev/null)
done
echo "thread check: conversions passed"
