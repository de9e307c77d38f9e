#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
# Without a display it plays one battle headless with the autoplay bot.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
bs_install_deps
bs_configure_and_build build -DBS_BUILD_TESTS=OFF -DBS_BUILD_BENCH=OFF
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  case " ${args[*]:-} " in *" --headless "*) ;; *) args=(--headless --autoplay "${args[@]}") ;; esac
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
exec ./build/src/main/bricksiege "${args[@]}"
