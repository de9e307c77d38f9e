#!/usr/bin/env bash
# Runs one fuzz target once over every input of its seed corpus (no fuzzing):
#   fuzz/run_corpus.sh BUILD_DIR NAME
# Exits 77 (skipped) when the target was not built (no clang).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
name=$2
bin=$build/fuzz/fuzz_$name
if [ ! -x "$bin" ]; then
  echo "fuzz: $bin was not built (no clang?); skipping" >&2
  exit 77
fi
corpus=$here/corpus/$name
[ -d "$corpus" ] || { echo "fuzz: no corpus folder $corpus" >&2; exit 1; }
# -runs=0: each input of the corpus once, nothing new; the corpus folder is only read.
exec "$bin" -runs=0 "$corpus"
