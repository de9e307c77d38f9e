#!/usr/bin/env bash
# Configures (once) and builds the fuzz targets with clang in BUILD_DIR.
#   fuzz/build.sh [BUILD_DIR]      (default: build-fuzz/ in the source tree)
# Exits 77 (the tests' "skipped") when clang or its libFuzzer is not installed.
# BS_JOBS caps the parallel compile jobs (default: one per core).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-fuzz}

cxx=$(command -v clang++ || true)
cc=$(command -v clang || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz: clang is not installed (apt-get install clang); skipping" >&2
  exit 77
fi
# clang without its runtime libraries cannot link -fsanitize=fuzzer.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "fuzz: $cxx cannot build a libFuzzer program (is libclang-rt-dev installed?); skipping" >&2
  sed 's/^/  /' "$probe/err" >&2
  exit 77
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  # Warnings stay errors in the normal builds; clang's extra ones must not stop a fuzz run.
  cmake -S "$src" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DBS_BUILD_FUZZ=ON -DBS_BUILD_TESTS=OFF -DBS_BUILD_BENCH=OFF -DBS_WERROR=OFF >/dev/null
else
  cmake "$build" >/dev/null
fi
cmake --build "$build" --target bs_fuzz --parallel "${BS_JOBS:-$(nproc)}"
