#!/usr/bin/env bash
# The soak: headless bot battles under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, spread over every level file and every A/B variant, with the menu bot
# walking the scenes between battles. Each run is one game process that plays several
# battles in a row from its own data folder; every sanitizer report counts as a failure.
#
#   tools/soak/soak.sh [--build DIR] [--battles N] [--per-run K] [--jobs J] [--work DIR]
#                      [--timeout S] [--allow-plain]
#
#   --build DIR    a sanitizer build of bricksiege (default: build-asan, as ./test.sh --sanitize
#                  makes it; any folder configured with the flags in test.sh will do)
#   --battles N    battles in all (default 100)
#   --per-run K    battles per game process (default 5)
#   --jobs J       game processes at once (default 4)
#   --work DIR     where the data folders and outputs go (default: a new temporary folder)
#   --timeout S    wall-clock seconds one process may take before it counts as hung (default 1800)
#   --allow-plain  run a build without the sanitizers too (to try the script quickly)
#
# Exit 0 when every battle was played to its end and no sanitizer said anything.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$src/build-asan
battles=100
perRun=5
jobs=4
work=""
timeoutSeconds=1800
allowPlain=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --battles) battles=$2; shift 2 ;;
    --per-run) perRun=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --timeout) timeoutSeconds=$2; shift 2 ;;
    --allow-plain) allowPlain=1; shift ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak: unknown option $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
for n in "$battles" "$perRun" "$jobs" "$timeoutSeconds"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "soak: '$n' is not a whole number of 1 or more" >&2; exit 2; }
done

game=$build/src/main/bricksiege
[ -x "$game" ] || { echo "soak: no game at $game (build the bricksiege target there first)" >&2; exit 2; }
if ! ldd "$game" | grep -q libasan; then
  if [ "$allowPlain" = 0 ]; then
    echo "soak: $game is not a sanitizer build (no libasan); configure it with the flags in test.sh" >&2
    exit 2
  fi
  echo "soak: $game has no sanitizers (--allow-plain): only the battles are checked" >&2
fi
[ -n "$work" ] || work=$(mktemp -d /tmp/bricksiege-soak.XXXXXX)
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The variants by their cohort names, as the SDK reports them.
variants=(Control1 Ranking Meta Halftime MetaRanking NewCamera ShootingBricks FSOnUpgrade Balancing Tournament)

export SDL_AUDIODRIVER=dummy
# Reports go to files of their own (log_path), so none is lost in the game's output.
sanitizerEnv() {
  local dir=$1
  echo "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:log_path=$dir/sanitizer"
  echo "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$dir/sanitizer"
  echo "LSAN_OPTIONS=suppressions=$src/scripts/lsan.supp:print_suppressions=0"
}

# One game process: run r starts at level (r mod 6) + 1 in variant r mod 10, on its own seed.
runOne() {
  local r=$1 count=$2
  local level=$(( r % 6 + 1 ))
  local variant=${variants[$(( r % ${#variants[@]} ))]}
  local dir=$work/run$r
  rm -rf "$dir"
  mkdir -p "$dir/data"
  local -a env
  mapfile -t env < <(sanitizerEnv "$dir")
  local started=$SECONDS status=0
  env "${env[@]}" timeout --signal=KILL "$timeoutSeconds" "$game" --headless --autoplay --battles "$count" \
    --data-dir "$dir/data" --start-level "$level" --cohort "$variant" --seed $(( 7001 + r )) \
    >"$dir/out" 2>"$dir/err" || status=$?
  echo "$status $(( SECONDS - started )) $level $variant" >"$dir/status"
}

runs=$(( (battles + perRun - 1) / perRun ))
echo "soak: $battles battles in $runs runs of up to $perRun, $jobs at once; game $game"
echo "soak: outputs in $work"
started=$SECONDS
left=$battles
for (( r = 0; r < runs; r++ )); do
  count=$(( left < perRun ? left : perRun ))
  left=$(( left - count ))
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  runOne "$r" "$count" &
done
wait

# ------------------------------------------------------------------ figures
declare -A byFile=() byVariant=() byOutcome=()
played=0 failedRuns=0 asanErrors=0 ubsanErrors=0 leakReports=0 menuVisits=0 longest=0
problems=()
for (( r = 0; r < runs; r++ )); do
  dir=$work/run$r
  read -r status secs level variant <"$dir/status"
  if (( secs > longest )); then longest=$secs; fi
  reports=$(cat "$dir"/sanitizer.* 2>/dev/null || true)
  a=$(grep -c "ERROR: AddressSanitizer" <<<"$reports" || true)
  u=$(grep -c "runtime error:" <<<"$reports" || true)
  l=$(grep -c "ERROR: LeakSanitizer" <<<"$reports" || true)
  asanErrors=$(( asanErrors + a )); ubsanErrors=$(( ubsanErrors + u )); leakReports=$(( leakReports + l ))
  n=0
  while IFS= read -r line; do
    n=$(( n + 1 ))
    f=$(grep -o '"level_file":[0-9]*' <<<"$line" | cut -d: -f2)
    o=$(grep -o '"outcome":"[a-z]*"' <<<"$line" | cut -d'"' -f4)
    v=$(grep -o '"variant":"[A-Za-z0-9]*"' <<<"$line" | cut -d'"' -f4)
    byFile[$f]=$(( ${byFile[$f]:-0} + 1 ))
    byOutcome[$o]=$(( ${byOutcome[$o]:-0} + 1 ))
    byVariant[$v]=$(( ${byVariant[$v]:-0} + 1 ))
  done < <(grep '^{"battle":' "$dir/out" || true)
  played=$(( played + n ))
  menu=$( (grep '^Autoplay: scenes' "$dir/out" || true) | (grep -o 'Meta' || true) | wc -l)
  menuVisits=$(( menuVisits + menu ))
  want=$(( r < runs - 1 ? perRun : battles - perRun * (runs - 1) ))
  if [ "$status" != 0 ] || [ "$n" -lt "$want" ] || (( a + u + l > 0 )); then
    failedRuns=$(( failedRuns + 1 ))
    case "$status" in
      0) why="" ;;
      3) why=" (a battle stalled)" ;;
      134) why=" (aborted: a sanitizer report?)" ;;
      137) why=" (killed after $timeoutSeconds s)" ;;
      *) why="" ;;
    esac
    last=$(grep -E '\[(error|critical)\]' "$dir/data/bricksiege.log" 2>/dev/null | tail -1 | sed 's/^\[[^]]*\] //' || true)
    problems+=("run$r (level $level, $variant): exit $status$why, $n of $want battles, $a address, $u undefined, $l leak reports${last:+; last error: $last}")
  fi
done

list() {
  local -n m=$1
  local k out=""
  for k in $(printf '%s\n' "${!m[@]}" | sort); do out+="$k ${m[$k]}, "; done
  echo "${out%, }"
}
echo "soak: $played of $battles battles played to their end in $(( SECONDS - started )) s" \
     "(longest run $longest s, nproc $(nproc))"
echo "  level files: $(list byFile)"
echo "  variants:    $(list byVariant)"
echo "  outcomes:    $(list byOutcome)"
echo "  menu scenes between battles: $menuVisits"
echo "  sanitizers:  $asanErrors AddressSanitizer errors, $ubsanErrors undefined behaviours, $leakReports leak reports"
# What the game itself complained of: not a failure here, but worth a look.
logged=$(cat "$work"/run*/data/bricksiege.log 2>/dev/null | grep -E '\[(warning|error|critical)\]' |
         sed 's/^\[[^]]*\] //' || true)
echo "  game log:    $(grep -c '^\[error\]\|^\[critical\]' <<<"$logged" || true) errors," \
     "$(grep -c '^\[warning\]' <<<"$logged" || true) warnings"
if [ -n "$logged" ]; then
  sort <<<"$logged" | uniq -c | sort -rn | head -5 | sed 's/^ */    /'
fi
for p in "${problems[@]}"; do echo "  PROBLEM: $p"; done
if [ "$failedRuns" -gt 0 ] || [ "$played" -lt "$battles" ]; then
  echo "soak: FAILED ($failedRuns runs); see $work/run*/err and sanitizer.*"
  exit 1
fi
echo "soak: every battle ended, no sanitizer reports"
