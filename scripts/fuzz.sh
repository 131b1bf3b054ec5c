#!/usr/bin/env bash
# Runs every libFuzzer target, side by side, for the given number of seconds (60 by default).
# The corpora and any crashing input stay in build-fuzz/.

source "$(dirname "$0")/common.sh"

seconds=${1:-60}
require_packages clang libclang-rt-14-dev
configure build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DZARN_FUZZ=ON
cmake --build build-fuzz

declare -A running
for source in tests/fuzz/*_fuzzer.cpp; do
  target=$(basename "$source" .cpp)
  mkdir -p "build-fuzz/corpus/$target"
  "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -max_len=512 -timeout=10 \
    -dict=tests/fuzz/javascript.dict -artifact_prefix="build-fuzz/$target-" \
    "build-fuzz/corpus/$target" node_modules/test262-parser-tests/pass \
    >"build-fuzz/$target.log" 2>&1 &
  running[$target]=$!
done

status=0
for target in "${!running[@]}"; do
  if wait "${running[$target]}"; then
    echo "$target: $(tail -n 1 "build-fuzz/$target.log")"
  else
    tail -n 60 "build-fuzz/$target.log"
    status=1
  fi
done
exit "$status"
