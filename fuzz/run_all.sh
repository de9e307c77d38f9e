#!/usr/bin/env bash
# Fuzzes every target for a while, a few at once, each in a copy of its seed corpus:
#   fuzz/run_all.sh BUILD_DIR [SECONDS per target, default 600] [JOBS at once, default 4] [NAME...]
# BUILD_DIR is a fuzz build (fuzz/build.sh). Prints one line per target; findings
# (crash-*, leak-*, timeout-*) are left in <work>/<name>/. Exit 1 when any target found one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-600}
jobs=${3:-4}
shift $(( $# < 3 ? $# : 3 ))
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for d in "$here"/corpus/*/; do names+=("$(basename "$d")"); done
fi
work=$(mktemp -d /tmp/bricksiege-fuzz.XXXXXX)
echo "fuzz: ${#names[@]} targets, $seconds s each, $jobs at once; work in $work (nproc $(nproc))"

one() {
  local name=$1 dir=$work/$1
  local bin=$build/fuzz/fuzz_$name
  mkdir -p "$dir/corpus"
  cp "$here/corpus/$name"/* "$dir/corpus/"
  local dict=()
  [ -f "$here/dict/$name.dict" ] && dict=(-dict="$here/dict/$name.dict")
  local status=0
  # -fork off: a finding stops the target, so its input is the one left behind.
  (cd "$dir" && "$bin" "$dir/corpus" ${dict[@]+"${dict[@]}"} -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 >"$dir/log" 2>&1) || status=$?
  local runs cov corp
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2 || echo "?")
  corp=$(ls "$dir/corpus" | wc -l)
  local found
  found=$(ls "$dir" | grep -E '^(crash|leak|timeout|oom)-' || true)
  if [ "$status" = 0 ] && [ -z "$found" ]; then
    echo "fuzz $name: $runs runs, coverage $cov, corpus $corp inputs, 0 crashes"
  else
    echo "fuzz $name: FOUND (exit $status) after $runs runs: ${found:-see $dir/log}"
    return 1
  fi
}

failed=0
for n in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=1; done
  one "$n" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
wait || failed=1
exit "$failed"
