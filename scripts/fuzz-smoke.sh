#!/usr/bin/env bash
# Builds every libFuzzer target with clang into build/fuzz and runs each for a short while from its
# seed corpus (fuzz/corpus/<name>, e.g. json_fuzz -> json, fuzz_scene -> scene). Fails on the first
# crash, sanitizer report or timeout; the input that did it lands in build/fuzz/artifacts/.
#   RRS_FUZZ_SECONDS     seconds per target (default 20)
#   RRS_FUZZ_CMAKE_ARGS  extra configure arguments, e.g. -DRRS_SKIP_MODULES=input
#   RRS_FUZZ_BUILD_DIR   build folder (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${RRS_FUZZ_SECONDS:-20}"
out="${RRS_FUZZ_BUILD_DIR:-build/fuzz}"

targets=()
for src in fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz-smoke: no fuzz targets" >&2; exit 1; }

# shellcheck disable=SC2086
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRRS_FUZZ=ON -DRRS_TESTS=OFF -DRRS_BENCH=OFF ${RRS_FUZZ_CMAKE_ARGS:-} >/dev/null
cmake --build "$out" --target "${targets[@]}"

seeds_for() {
  local name="$1" short
  short="$(echo "$name" | sed -E 's/^fuzz_//; s/_fuzz$//; s/Fuzzer$//' | tr '[:upper:]' '[:lower:]')"
  for d in "fuzz/corpus/$name" "fuzz/corpus/$short"; do
    [ -d "$d" ] && { echo "$d"; return; }
  done
}

mkdir -p "$out/artifacts"
for t in "${targets[@]}"; do
  work="$out/corpus/$t" # new inputs go here, never into the repository
  mkdir -p "$work"
  seeds="$(seeds_for "$t" || true)"
  echo "fuzz-smoke: $t for ${seconds}s${seeds:+ (seeds: $seeds)}"
  # shellcheck disable=SC2086
  "$out/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$t-" "$work" $seeds 2>"$out/$t.log" ||
    { echo "fuzz-smoke: $t failed; see $out/$t.log and $out/artifacts/" >&2; tail -n 40 "$out/$t.log" >&2; exit 1; }
  grep -E "^stat::number_of_executed_units" "$out/$t.log" || true
done
echo "fuzz-smoke: all ${#targets[@]} targets clean"
