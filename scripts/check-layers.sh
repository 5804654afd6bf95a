#!/usr/bin/env bash
# Checks that the parts of the game include one way only, and what each may include at all:
#   core/           includes nothing from render/, audio/, host/ or web/
#   render/         includes nothing from audio/, host/ or web/
#   audio/          includes nothing from render/, host/ or web/
#   core/foundation includes nothing of the core but core/foundation/ (the bottom of the core)
#   core/, render/ and audio/ include the C++ standard library (in its <cname> form for the C library),
#                   files of this repository by their path from the root (core/…, render/…, audio/…,
#                   assets/…), and nothing else but the few headers listed in `allowed` below, each for
#                   the one file that needs it and with its reason
#   web/            the shipped page: its sources include nothing from tools/ or tests/, and
#                   web/CMakeLists.txt compiles no source of tools/ or tests/ into it and links no target
#                   of tools/ (the browser test's page, with its test hook, is built from tests/web/)
# The desktop host (host/) may include anything. Every wrong include is listed as file:line with the
# rule it breaks, and the script exits 1; a clean tree exits 0; a tree it cannot read (no core/ folder,
# an unreadable file) exits 2.
#
#   scripts/check-layers.sh [ROOT]              every check on ROOT (default: the repository this
#                                               script is in)
#   scripts/check-layers.sh --libraries [ROOT]  the rules of core/, render/ and audio/ only
#   scripts/check-layers.sh --web [ROOT]        the rules of web/'s shipped page only
#   scripts/check-layers.sh --self-test         plant each kind of wrong include in a scratch tree and
#                                               make sure each one is caught, and that a clean tree passes
set -euo pipefail

# The folders each part must not include from.
declare -A forbidden=(
  [core]="render audio host web"
  [render]="audio host web"
  [audio]="render host web"
  [web]="tools tests"
)

# The headers of the C++20 standard library. The C library's headers count in their C++ form only
# (<cmath>, not <math.h>), as everywhere in the libraries.
std_headers=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
  csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
  exception execution filesystem format forward_list fstream functional future initializer_list iomanip
  ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
  numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
  syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
  utility valarray variant vector version "
std_headers=${std_headers//$'\n'/ }

# The headers outside the standard library a library file truly needs: "file header: reason".
allowed=(
  "render/CanvasRows.cpp emmintrin.h: the compiler's SSE2 intrinsics for the inner loop of a row of pixels (only where the target has SSE2; plain loops give the same bytes elsewhere)"
  "render/GlowCache.cpp emmintrin.h: the compiler's SSE2 intrinsics for adding a glow (only where the target has SSE2; plain loops give the same bytes elsewhere)"
  "render/CanvasRows.cpp wasm_simd128.h: the compiler's WebAssembly SIMD intrinsics for the same loop in the browser build (only with -msimd128; plain loops give the same bytes elsewhere)"
  "render/GlowCache.cpp wasm_simd128.h: the compiler's WebAssembly SIMD intrinsics for adding a glow in the browser build (only with -msimd128; plain loops give the same bytes elsewhere)"
  "audio/TaskPool.cpp sched.h: sched_getaffinity, the processors this process may run on (taskset, a container's share), which std::thread::hardware_concurrency does not know (Linux only)"
)

is_allowed() {
  local file=$1 header=$2 entry
  for entry in "${allowed[@]}"; do
    [[ "${entry%%:*}" == "$file $header" ]] && return 0
  done
  return 1
}

# Prints every include in the C and C++ files of ROOT/PART as "file:line:text". grep's own failure (an
# unreadable file) fails the check rather than passing it.
includes_in() {
  local root=$1 part=$2
  [[ -d "$root/$part" ]] || return 0
  (cd "$root" && grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.c' --include='*.inc' \
    --exclude-dir=node_modules '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$part") || [[ $? -eq 1 ]]
}

# Prints each wrong include in the parts PART... of ROOT as "file:line: text -- the rule it breaks".
# The folder rule holds for every part; the others for the libraries (core/, render/, audio/).
include_violations() {
  local root=$1 part lines file line text rest entry path delim component folder
  local include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]*)[">]'
  shift
  for part in "$@"; do
    lines=$(includes_in "$root" "$part") || return 2
    [[ -n "$lines" ]] || continue
    while IFS= read -r entry; do
      file=${entry%%:*}
      rest=${entry#*:}
      line=${rest%%:*}
      text=${rest#*:}
      [[ "$text" =~ $include_re ]] || continue
      delim=${BASH_REMATCH[1]}
      path=${BASH_REMATCH[2]}
      # An include names a folder when one part of its path is that folder, so "../render/X.hpp"
      # counts as well as "render/X.hpp".
      for folder in ${forbidden[$part]}; do
        for component in ${path//\// }; do
          if [[ "$component" == "$folder" ]]; then
            echo "$file:$line: $text -- $part/ may not include $folder/"
            break 2
          fi
        done
      done
      [[ "$part" == web ]] && continue
      if [[ "$delim" == "<" ]]; then
        if [[ "$std_headers" != *" $path "* ]] && ! is_allowed "$file" "$path"; then
          echo "$file:$line: $text -- not a header of the C++ standard library (a library includes only those, and" \
            "the few listed with their reasons in scripts/check-layers.sh)"
        fi
      elif [[ ! "$path" =~ ^(core|render|audio|assets)/ ]]; then
        echo "$file:$line: $text -- a file of this repository is included by its path from the root (core/…," \
          "render/…, audio/…, assets/…)"
      fi
      if [[ "$file" == core/foundation/* && "$path" == core/* && "$path" != core/foundation/* ]]; then
        echo "$file:$line: $text -- core/foundation/ includes nothing of the core above it"
      fi
    done <<<"$lines"
  done
}

# Prints each command of a CMake file on one line: its name, then its arguments, tab-separated, with
# comments dropped and quotes taken off (a quoted argument stays one, spaces and all).
cmake_commands() {
  awk '
    {
      out = ""; quoted = 0
      for (i = 1; i <= length($0); i++) {
        c = substr($0, i, 1)
        if (c == "\"") quoted = !quoted
        if (c == "#" && !quoted) break
        out = out c
      }
      text = text out "\n"
    }
    END {
      n = length(text); i = 1
      while (i <= n) {
        c = substr(text, i, 1)
        if (c !~ /[A-Za-z_]/) { i++; continue }
        name = ""
        while (i <= n && substr(text, i, 1) ~ /[A-Za-z0-9_]/) { name = name substr(text, i, 1); i++ }
        while (i <= n && substr(text, i, 1) ~ /[ \t]/) i++
        if (substr(text, i, 1) != "(") continue
        i++
        line = name; token = ""; depth = 0; quoted = 0
        while (i <= n) {
          c = substr(text, i, 1); i++
          if (quoted) { if (c == "\"") quoted = 0; else token = token c; continue }
          if (c == "\"") { quoted = 1; continue }
          if (c == "(") depth++
          if (c == ")") { if (depth == 0) break; depth-- }
          if (c ~ /[ \t\n]/) { if (token != "") { line = line "\t" token; token = "" } continue }
          token = token c
        }
        if (token != "") line = line "\t" token
        print line
      }
    }' "$1"
}

# Prints each way web/CMakeLists.txt puts tools/ or tests/ into the shipped page, as
# "web/CMakeLists.txt: what -- the rule": a source of theirs compiled there, or a target of tools/
# linked (by target_link_libraries, or after LIBS in a call of one of the file's own functions).
web_build_violations() {
  local root=$1
  local cmake="$root/web/CMakeLists.txt"
  [[ -f "$cmake" ]] || return 0
  local -A tools_targets=()
  local -a cmd
  local f tok path links command
  while IFS= read -r f; do
    while IFS=$'\t' read -r -a cmd; do
      case "${cmd[0],,}" in
        add_executable | add_library) tools_targets[${cmd[1]}]=1 ;;
      esac
    done < <(cmake_commands "$f")
  done < <(find "$root/tools" \( -name CMakeLists.txt -o -name '*.cmake' \) 2>/dev/null)
  while IFS=$'\t' read -r -a cmd; do
    command=${cmd[0],,}
    [[ "$command" == message ]] && continue
    links=0
    [[ "$command" == target_link_libraries ]] && links=1
    for tok in "${cmd[@]:1}"; do
      if [[ "$tok" == LIBS ]]; then
        links=1
        continue
      fi
      # Another keyword ends a function's list of libraries.
      [[ "$command" != target_link_libraries && "$tok" =~ ^[A-Z][A-Z_]*$ ]] && links=0
      path=${tok//\$\{CMAKE_CURRENT_SOURCE_DIR\}/web}
      path=${path//\$\{CMAKE_CURRENT_LIST_DIR\}/web}
      path=${path#\$\{PROJECT_SOURCE_DIR\}/}
      path=${path#web/../}
      if [[ "$path" =~ ^(tools|tests)/.*\.(c|cc|cpp|cxx|h|hh|hpp|inc)$ ]]; then
        echo "web/CMakeLists.txt: ${cmd[0]}(${cmd[1]:-} …) compiles $path -- the shipped page compiles nothing" \
          "of tools/ or tests/"
      elif [[ $links -eq 1 && -n "${tools_targets[$tok]:-}" ]]; then
        echo "web/CMakeLists.txt: ${cmd[0]}(${cmd[1]:-} …) links $tok -- the shipped page links nothing of tools/"
      fi
    done
  done < <(cmake_commands "$cmake")
}

report() {
  local title=$1 lines=$2
  [[ -n "$lines" ]] || return 0
  echo "check-layers: $title:" >&2
  while IFS= read -r line; do echo "  $line" >&2; done <<<"$lines"
}

check() {
  local what=$1 root=$2 found=0 lines built
  if [[ ! -d "$root/core" ]]; then
    echo "check-layers: $root has no core/ folder to check" >&2
    return 2
  fi
  if [[ "$what" != web ]]; then
    lines=$(include_violations "$root" core render audio) || return 2
    report "the libraries (core/, render/, audio/) include what they may not" "$lines"
    [[ -z "$lines" ]] || found=1
  fi
  if [[ "$what" != libraries ]]; then
    lines=$(include_violations "$root" web) || return 2
    built=$(web_build_violations "$root") || return 2
    [[ -n "$lines" && -n "$built" ]] && lines+=$'\n'
    lines+=$built
    report "the shipped web page takes in tools/ or tests/" "$lines"
    [[ -z "$lines" ]] || found=1
  fi
  if [[ $found -ne 0 ]]; then
    return 1
  fi
  echo "check-layers: every include points the right way"
}

self_test() {
  local failed=0
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch"/{core/run,core/foundation,core/game,render,audio,host,web,tools,tests/web}
  # Allowed: the core's own headers, render and audio on the core, the listed SSE2 and scheduler
  # headers in their files, a host on everything, a comment; the browser test's page uses tools/.
  printf '#include "core/foundation/Rgba.hpp"\n#include <vector>\n#include <cstdint>\n' >"$scratch/core/run/A.cpp"
  printf '#include "core/foundation/Vec2.hpp"\n#include <array>\n' >"$scratch/core/foundation/A.cpp"
  printf '#include "core/game/Game.hpp"\n// #include "host/EngineHost.hpp"\n#include "assets/x.inc"\n' \
    >"$scratch/render/A.cpp"
  printf '#if defined(__SSE2__)\n#include <emmintrin.h>\n#endif\n' >"$scratch/render/CanvasRows.cpp"
  printf '#include "core/foundation/Cfg.hpp"\n' >"$scratch/audio/A.cpp"
  printf '#include <sched.h>\n#include <thread>\n' >"$scratch/audio/TaskPool.cpp"
  printf '#include "render/Render.hpp"\n#include "audio/Audio.hpp"\n#include <SDL.h>\n' >"$scratch/host/A.cpp"
  printf 'add_library(halvane_toolkit STATIC Script.cpp)\n' >"$scratch/tools/CMakeLists.txt"
  printf 'add_library(halvane_autoplay STATIC AutoPlayer.cpp)\n' >"$scratch/tools/autoplay.cmake"
  local clean_cmake
  # shellcheck disable=SC2016 # CMake's variables, written as the CMake file writes them
  clean_cmake='add_library(halvane_web_parts STATIC ${CMAKE_CURRENT_SOURCE_DIR}/WebParts.cpp)
target_link_libraries(halvane_web_parts PUBLIC halvane_core halvane_options)
function(halvane_web_module target out) # a comment (with tools/Script.cpp)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE halvane_web_parts ${ARG_LIBS})
endfunction()
halvane_web_module(halvane_web ${HALVANE_WEB_MODULES}/game SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WebMain.cpp LIBS halvane_render)
message(FATAL_ERROR "build it (cmake --build build --target halvane_toolkit) and name <build>/tools/x.cpp")
add_custom_command(OUTPUT site/index.html COMMAND node ${PROJECT_SOURCE_DIR}/web/tools/site.mjs)'
  printf '%s\n' "$clean_cmake" >"$scratch/web/CMakeLists.txt"
  printf '#include "web/WebHost.hpp"\n#include <emscripten.h>\n' >"$scratch/web/WebMain.cpp"
  printf '#include "core/game/Game.hpp"\n' >"$scratch/web/WebHost.hpp"
  printf '#include "web/WebParts.hpp"\n' >"$scratch/web/WebParts.cpp"
  printf '#include <string>\n' >"$scratch/web/WebParts.hpp"
  # shellcheck disable=SC2016
  printf 'halvane_web_module(halvane_web_test t SOURCES ${PROJECT_SOURCE_DIR}/tools/Script.cpp LIBS halvane_toolkit)\n' \
    >"$scratch/tests/web/CMakeLists.txt"
  printf '#include "tools/Script.hpp"\n#include "web/WebHost.hpp"\n' >"$scratch/tests/web/WebTestMain.cpp"
  local out
  if ! out=$(check all "$scratch" 2>&1); then
    echo "self-test: a clean tree was reported:" >&2
    echo "$out" >&2
    failed=1
  fi
  # Each plant: the file it goes into and its text, written as the second line of a new file (the
  # first is a standard header), or appended to a file that is there already.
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
    'core/run/E.cpp:#include <SDL.h>'
    'core/game/E.hpp:#include "SDL.h"'
    'core/run/F.cpp:#include <math.h>'
    'render/E.cpp:#include <pthread.h>'
    'render/F.cpp:#include <emmintrin.h>'
    'audio/E.cpp:#include <sched.h>'
    'audio/F.cpp:#include "WaveBuffer.hpp"'
    'core/foundation/B.cpp:#include "core/persist/ISaveStore.hpp"'
    'core/foundation/C.hpp:#include "core/game/Game.hpp"'
    'web/WebMain.cpp:#include "tools/Script.hpp"'
    'web/WebHost.hpp:#include "../tools/autoplay/AutoPlayer.hpp"'
    'web/B.cpp:#include "tools/Script.hpp"'
    'web/C.hpp:#include "tests/web/TestPage.hpp"'
  )
  local plant file text expect
  for plant in "${plants[@]}"; do
    file=${plant%%:*}
    text=${plant#*:}
    if [[ -f "$scratch/$file" ]]; then
      cp "$scratch/$file" "$scratch/$file.kept"
      expect="$file:$(($(wc -l <"$scratch/$file") + 1)):"
      printf '%s\n' "$text" >>"$scratch/$file"
    else
      expect="$file:2:"
      printf '#include <string>\n%s\n' "$text" >"$scratch/$file"
    fi
    if out=$(check all "$scratch" 2>&1); then
      echo "self-test: missed $file: $text" >&2
      failed=1
    elif ! grep -qF "$expect" <<<"$out"; then
      echo "self-test: $file: $text was not listed as ${expect%:}:" >&2
      echo "$out" >&2
      failed=1
    fi
    if [[ -f "$scratch/$file.kept" ]]; then
      mv "$scratch/$file.kept" "$scratch/$file"
    else
      rm "$scratch/$file"
    fi
  done
  # The shipped page's CMake: a tools/ or tests/ source compiled into it, a tools/ target linked to it
  # (directly or through the file's own function). Each must be named: "what it was|what it becomes|
  # what the check says".
  # shellcheck disable=SC2016
  local cmake_plants=(
    'WebMain.cpp LIBS|WebMain.cpp ${PROJECT_SOURCE_DIR}/tools/Script.cpp LIBS|halvane_web_module(halvane_web …) compiles tools/Script.cpp'
    'WebParts.cpp)|WebParts.cpp\n  ${CMAKE_CURRENT_SOURCE_DIR}/../tests/web/FakeBrowser.cpp)|add_library(halvane_web_parts …) compiles tests/web/FakeBrowser.cpp'
    'PUBLIC halvane_core halvane_options)|PUBLIC halvane_core halvane_toolkit)|target_link_libraries(halvane_web_parts …) links halvane_toolkit'
    'LIBS halvane_render)|LIBS halvane_render halvane_autoplay)|halvane_web_module(halvane_web …) links halvane_autoplay'
  )
  local from to
  for plant in "${cmake_plants[@]}"; do
    from=${plant%%|*}
    to=${plant#*|}
    expect=${to#*|}
    to=${to%|*}
    printf '%s\n' "${clean_cmake/"$from"/"${to//\\n/$'\n'}"}" >"$scratch/web/CMakeLists.txt"
    if out=$(check all "$scratch" 2>&1); then
      echo "self-test: missed in web/CMakeLists.txt: $expect" >&2
      failed=1
    elif ! grep -qF "web/CMakeLists.txt: $expect" <<<"$out"; then
      echo "self-test: web/CMakeLists.txt was not listed with '$expect':" >&2
      echo "$out" >&2
      failed=1
    fi
  done
  printf '%s\n' "$clean_cmake" >"$scratch/web/CMakeLists.txt"
  if [[ $failed -ne 0 ]]; then
    return 1
  fi
  echo "self-test: ${#plants[@]} planted includes and ${#cmake_plants[@]} planted web build lines caught," \
    "the clean tree passes"
}

case "${1:-}" in
  --self-test) self_test ;;
  --libraries) check libraries "${2:-$(cd "$(dirname "$0")/.." && pwd)}" ;;
  --web) check web "${2:-$(cd "$(dirname "$0")/.." && pwd)}" ;;
  *) check all "${1:-$(cd "$(dirname "$0")/.." && pwd)}" ;;
esac
