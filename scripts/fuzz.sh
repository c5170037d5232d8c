#!/usr/bin/env bash
# The fuzz targets of the readers of outside input (cmake/fuzz.cmake), built with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/.
#   scripts/fuzz.sh short        each target's short run, from its seeds (make test)
#   scripts/fuzz.sh long [RUNS [NAME...]]
#       RUNS inputs for each target, or for those named (10^6 unless given), shared among JOBS
#       libFuzzer jobs, growing build-fuzz/fuzz/corpus/NAME; prints a table of figures for
#       docs/performance.md (make bench)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
mode=${1:-short}

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz targets skipped: clang is not installed (scripts/setup.sh installs it)"
  exit 0
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPELMAR_FUZZ=ON >/dev/null
if [ ! -f build-fuzz/fuzz-targets.txt ]; then
  echo "fuzz targets skipped: clang cannot build them here (see the configure warning of build-fuzz)"
  exit 0
fi
cmake --build build-fuzz -j"$jobs" --target pelmar-fuzz

case $mode in
short)
  ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$jobs"
  ;;
long)
  runs=${2:-1000000}
  shift $(($# < 2 ? $# : 2))
  only=" $* "
  per_job=$(((runs + jobs - 1) / jobs))
  found=0
  echo "| target | inputs | wall time | inputs/s | edges covered | corpus | peak RSS | findings |"
  echo "|---|---|---|---|---|---|---|---|"
  while read -r name binary seeds limits; do
    [ "$only" = "  " ] || [[ $only == *" $name "* ]] || continue
    corpus=$PWD/build-fuzz/fuzz/corpus/$name
    artifacts=$PWD/build-fuzz/fuzz/$name-
    logs=$(mktemp -d)
    mkdir -p "$corpus"
    start=$(date +%s)
    # shellcheck disable=SC2086 # the limits are separate words
    (cd "$logs" && "$binary" $limits -runs="$per_job" -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$corpus" "$seeds" >/dev/null 2>&1) || true
    seconds=$(($(date +%s) - start))
    log=$(cat "$logs"/fuzz-*.log 2>/dev/null || true)
    inputs=$(awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}' <<<"$log")
    rss=$(awk '/stat::peak_rss_mb/ {if ($2 > m) m = $2} END {print m + 0}' <<<"$log")
    edges=$(awk '/ cov: / {for (i = 1; i < NF; i++) if ($i == "cov:" && $(i + 1) > m) m = $(i + 1)} END {print m + 0}' <<<"$log")
    findings=$(grep -c -E '^==[0-9]+==ERROR|^SUMMARY: |ERROR: libFuzzer' <<<"$log" || true)
    if [ "$findings" -gt 0 ]; then
      found=1
      cp "$logs"/fuzz-*.log "build-fuzz/fuzz/" 2>/dev/null || true
    fi
    echo "| $name | $inputs | ${seconds} s | $((inputs / (seconds > 0 ? seconds : 1))) | $edges | $(ls "$corpus" | wc -l) | $rss MiB | $findings |"
    rm -rf "$logs"
  done <build-fuzz/fuzz-targets.txt
  if [ "$found" -ne 0 ]; then
    echo "fuzz: findings above; their inputs and logs are in build-fuzz/fuzz/" >&2
    exit 1
  fi
  ;;
*)
  echo "usage: scripts/fuzz.sh short | long [RUNS]" >&2
  exit 2
  ;;
esac
