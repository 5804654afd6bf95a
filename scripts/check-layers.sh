#!/usr/bin/env bash
# Checks that the libraries include one way only:
#   core/           includes nothing from render/, audio/, host/ or web/
#   render/         includes nothing from audio/, host/ or web/
#   audio/          includes nothing from render/, host/ or web/
#   web/            includes nothing from tools/ or tests/ (the shipped page has no test code)
# The desktop host (host/) may include anything. Every wrong include is listed as file:line, and the script
# exits 1; a clean tree exits 0; a tree it cannot read (no core/ folder, an unreadable file) exits 2.
#
#   scripts/check-layers.sh [ROOT]        check ROOT (default: the repository this script is in)
#   scripts/check-layers.sh --self-test   plant a wrong include for each rule in a scratch tree and make
#                                         sure each one is caught, and that a clean tree passes
set -euo pipefail

# The folders each library must not include from.
declare -A forbidden=(
  [core]="render audio host web"
  [render]="audio host web"
  [audio]="render host web"
  [web]="tools tests"
)

# Prints every include in ROOT/LIB of a folder in the forbidden list, as "file:line: text".
# An include names a folder when one path component of it is that folder, so "../render/X.hpp"
# counts as well as "render/X.hpp".
# grep's own failure (an unreadable file) fails the check rather than passing it.
wrong_includes() {
  local root=$1 lib=$2
  [[ -d "$root/$lib" ]] || return 0
  local folders="${forbidden[$lib]// /|}"
  cd "$root"
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]([^\">]*/)?($folders)/" "$lib" || [[ $? -eq 1 ]]
}

check() {
  local root=$1 found=0 lines
  if [[ ! -d "$root/core" ]]; then
    echo "check-layers: $root has no core/ folder to check" >&2
    return 2
  fi
  for lib in core render audio web; do
    lines=$(wrong_includes "$root" "$lib") || return 2
    if [[ -n "$lines" ]]; then
      echo "check-layers: $lib/ may not include ${forbidden[$lib]// /\/, }/:" >&2
      while IFS= read -r line; do echo "  $line" >&2; done <<<"$lines"
      found=1
    fi
  done
  if [[ $found -ne 0 ]]; then
    return 1
  fi
  echo "check-layers: every include points the right way"
}

self_test() {
  local failed=0
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch"/{core/run,render,audio,host,web}
  # Allowed: the core's own headers, render and audio on the core, a host on everything, a comment.
  printf '#include "core/foundation/Rgba.hpp"\n#include <vector>\n' >"$scratch/core/run/A.cpp"
  printf '#include "core/game/Game.hpp"\n// #include "host/EngineHost.hpp"\n' >"$scratch/render/A.cpp"
  printf '#include "core/foundation/Cfg.hpp"\n' >"$scratch/audio/A.cpp"
  printf '#include "render/Render.hpp"\n#include "audio/Audio.hpp"\n' >"$scratch/host/A.cpp"
  printf '#include "render/Render.hpp"\n#include "web/WebHost.hpp"\n' >"$scratch/web/A.cpp"
  if ! check "$scratch" >/dev/null 2>&1; then
    echo "self-test: a clean tree was reported" >&2
    failed=1
  fi
  local plants=(
    'core/run/B.cpp:#include "render/Palette.hpp"'
    'core/run/B.hpp:  #  include <audio/AudioSynth.hpp>'
    'core/run/C.cpp:#include "../../host/EngineHost.hpp"'
    'core/run/D.cpp:#include "web/WebHost.hpp"'
    'render/B.cpp:#include "audio/AudioSynth.hpp"'
    'render/C.cpp:#include "host/EngineHost.hpp"'
    'render/D.hpp:#include "web/WebHost.hpp"'
    'audio/B.cpp:#include "render/Canvas.hpp"'
    'audio/C.cpp:#include "host/EngineAudio.hpp"'
    'audio/D.cpp:#include "web/WebAudio.hpp"'
    'web/B.cpp:#include "tools/Script.hpp"'
    'web/C.hpp:#include "tests/web/TestPage.hpp"'
  )
  local plant file text out
  for plant in "${plants[@]}"; do
    file=${plant%%:*}
    text=${plant#*:}
    printf '#include <string>\n%s\n' "$text" >"$scratch/$file"
    if out=$(check "$scratch" 2>&1); then
      echo "self-test: missed $file: $text" >&2
      failed=1
    elif ! grep -qF "$file:2:" <<<"$out"; then
      echo "self-test: $file: $text was not listed as $file:2" >&2
      failed=1
    fi
    rm "$scratch/$file"
  done
  if [[ $failed -ne 0 ]]; then
    return 1
  fi
  echo "self-test: ${#plants[@]} planted includes caught, the clean tree passes"
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
