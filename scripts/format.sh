#!/usr/bin/env bash
# Formats the C++ sources in place.

source "$(dirname "$0")/common.sh"

require_packages clang-format
find src tests \( -name '*.h' -o -name '*.cpp' \) -exec clang-format -i {} +
