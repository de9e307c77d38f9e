#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test through ctest.
#   ./test.sh              the normal build and suite (build-test/)
#   ./test.sh --sanitize   the same suite under AddressSanitizer and
#                          UndefinedBehaviorSanitizer (build-asan/)
# Any other arguments go to ctest (e.g. -R Castle).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
bs_install_deps

sanitize=0
args=()
for a in "$@"; do
  if [ "$a" = "--sanitize" ]; then sanitize=1; else args+=("$a"); fi
done

export SDL_AUDIODRIVER=dummy
if [ "$sanitize" = 1 ]; then
  # g++ 12 reports false "may be used uninitialized" in the standard library under the
  # sanitizers' instrumentation (std::regex, std::function); the normal build keeps the warning.
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Wno-maybe-uninitialized"
  # SDL and GL load the bus, sound and Mesa driver libraries at run time and unload
  # them at quit, so their start-up leaks would show as unknown modules; linked in,
  # they stay loaded and the suppressions can name them.
  keep_loaded="-Wl,--no-as-needed -l:libdbus-1.so.3 -l:libasound.so.2"
  # Mesa's driver calls itself libgallium_dri.so; a link under that name in the
  # build folder lets the programs load it at start.
  dri=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
  if [ -f "$dri" ]; then
    mkdir -p build-asan/keep-loaded
    ln -sf "$dri" build-asan/keep-loaded/libgallium_dri.so
    keep_loaded="$keep_loaded -L$PWD/build-asan/keep-loaded -l:libgallium_dri.so -Wl,-rpath,$PWD/build-asan/keep-loaded"
  fi
  keep_loaded="$keep_loaded -Wl,--as-needed"
  bs_configure_and_build build-asan -DBS_BUILD_TESTS=ON -DBS_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined $keep_loaded"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  cd build-asan
else
  bs_configure_and_build build-test -DBS_BUILD_TESTS=ON -DBS_BUILD_BENCH=ON
  cd build-test
fi
ctest --output-on-failure --parallel "$(nproc)" ${args[@]+"${args[@]}"}
