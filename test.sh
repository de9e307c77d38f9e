#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
bs_install_deps
bs_configure_and_build build-test -DBS_BUILD_TESTS=ON -DBS_BUILD_BENCH=ON
export SDL_AUDIODRIVER=dummy
cd build-test
ctest --output-on-failure --parallel "$(nproc)" "$@"
