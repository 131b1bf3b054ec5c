#!/usr/bin/env bash
# Builds build/zarn.node.

source "$(dirname "$0")/common.sh"

configure build
cmake --build build --target zarn
