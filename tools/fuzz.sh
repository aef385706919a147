#!/usr/bin/env bash
# tools/fuzz.sh BUILD_DIR [SECONDS]: runs every fuzz target of the fuzz build for SECONDS each
# (default 300). First each target replays the inputs of its past findings
# (fuzz/regressions/<target>/), then it fuzzes from its kept corpus (BUILD_DIR/corpus/<target>)
# and the project's seeds (made by fuzz_seeds into BUILD_DIR/seeds/<target>). A crash, leak,
# timeout or broken promise stops the run with its input in BUILD_DIR/findings/<target>/ and
# the exit status 1. The figures of the run go to BUILD_DIR/fuzz-summary.txt.
set -euo pipefail
build=${1:?usage: tools/fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-300}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/fuzz
summary=$build/fuzz-summary.txt

rm -rf "$build/seeds"
"$bin/fuzz_seeds" "$build/seeds" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

: >"$summary"
status=0
for target in profile image album_file server; do
  exe=$bin/fuzz_$target
  if [[ ! -x $exe ]]; then
    echo "fuzz $target: not built (its sources have not landed)" | tee -a "$summary"
    continue
  fi
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  regressions=$source_dir/fuzz/regressions/$target
  mkdir -p "$corpus" "$findings"
  log=$build/fuzz-$target.log

  replayed=0
  if [[ -d $regressions ]] && compgen -G "$regressions/*" >/dev/null; then
    replayed=$(find "$regressions" -type f | wc -l)
    if ! "$exe" -runs=1 "$regressions"/* >"$build/regressions-$target.log" 2>&1; then
      echo "fuzz $target: a past finding fails again; see $build/regressions-$target.log" |
        tee -a "$summary"
      status=1
      continue
    fi
  fi

  if ! "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
    echo "fuzz $target: FINDING; input in $findings/, log in $log" | tee -a "$summary"
    grep -m5 -E 'ERROR|SUMMARY|broken promise|Test unit written' "$log" || true
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo 0)
  units=$(find "$corpus" -type f | wc -l)
  echo "fuzz $target: ${seconds}s, $runs executions, coverage $cov, corpus $units," \
    "$replayed past findings replayed" | tee -a "$summary"
done
exit $status
