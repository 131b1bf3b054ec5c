#!/usr/bin/env bash
# Builds what is out of date, then runs the C++ tests and the Node.js tests.

source "$(dirname "$0")/common.sh"

configure build
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
node --test tests/js/*.test.js
