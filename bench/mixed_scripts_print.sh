#!/usr/bin/env bash
# Prints a 700 KB CSV of fields in eleven scripts (Latin, Cyrillic, Greek,
# Hebrew, Arabic, Devanagari, CJK, kana, Hangul, Thai, Georgian) to PDF,
# pinned to one core, and reports each run's CPU time (user + sys)
# and peak memory. Run by hand:
#   bench/mixed_scripts_print.sh [path/to/lumicel-cli] [runs]
# The median PDF run must stay within 2 s of CPU and 100 MB.
set -euo pipefail

cli="${1:-build/test/bin/lumicel-cli}"
runs="${2:-5}"
[[ -x "$cli" ]] || { echo "no lumicel-cli at '$cli' (pass its path)" >&2; exit 2; }
cli="$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$(dirname "$0")/mixed_scripts_csv.py" 700000 "$work/mixed.csv"

cd "$work"
status=0
out=mixed.pdf
: > times.txt
for _ in $(seq "$runs"); do
  /usr/bin/time -f "%U %S %M" -a -o times.txt taskset -c 0 "$cli" render mixed.csv "$out" >/dev/null
done
read -r cpu rss < <(python3 -c 'import statistics, sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
print("%.2f %d" % (statistics.median(float(u) + float(s) for u, s, _ in rows),
                 statistics.median(int(m) for _, _, m in rows) // 1024))' times.txt)
printf '%-10s median CPU %5ss  median peak %4s MB  (%s runs)\n' "$out" "$cpu" "$rss" "$runs"
if awk -v c="$cpu" -v m="$rss" 'BEGIN { exit !(c > 2 || m > 100) }'; then
  echo "  FAILED: over 2 s or 100 MB"
  status=1
fi
exit $status
