#!/usr/bin/env bash
# Runs the C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer.

source "$(dirname "$0")/common.sh"

configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZARN_SANITIZE=ON
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"
