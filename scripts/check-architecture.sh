#!/usr/bin/env bash
# Checks that docs/ARCHITECTURE.md names every source file of the project, so that the document cannot
# go stale silently. Its section "## Every file" has a heading per folder (### `core/game/`, the top
# level as ### `./`) and under each a table whose first cell names the folder's files by their plain
# names in backticks (`Game.hpp`, `Game.cpp`; a row may name several). A source file is every file of
# the project (tracked, or new and not ignored) ending in .cpp .hpp .h .js .mjs .sh .cmake .po .pot .md
# or named CMakeLists.txt, except the golden pictures' folder, web/node_modules/ and the fuzzers' corpus. The check also reports a row that
# names a file or folder the project no longer has.
#
# Whatever is missing is printed as the very lines to add, under the heading they go under, and the
# script exits 1; a complete document exits 0; a tree it cannot read (no document) exits 2. Before the
# real check it plants a file in a copy of the list and makes sure the check reports it, so a broken
# check cannot pass silently.
#
#   scripts/check-architecture.sh [ROOT]   the check on ROOT (default: the repository this script is in)
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
doc="$root/docs/ARCHITECTURE.md"
if [[ ! -r "$doc" ]]; then
  echo "check-architecture: cannot read $doc" >&2
  exit 2
fi

# Every file of the project, one a line, paths from the root: the tracked ones and the new ones not yet
# added (but not what .gitignore leaves out: build folders, node_modules). Outside a git checkout (a
# source tarball) the tree itself, without build folders.
list_all() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files --cached --others --exclude-standard | sort -u
  else
    (cd "$root" && find . \( -name 'build*' -o -name node_modules -o -name .git \) -prune -o -type f -print |
      sed 's|^\./||')
  fi
}

# The source files among them.
sources_of() {
  grep -E '(\.(cpp|hpp|h|js|mjs|sh|cmake|po|pot|md)|(^|/)CMakeLists\.txt)$' |
    grep -vE '^(tests/render/golden/|web/node_modules/|fuzz/corpus/)' || true
}

# What the document names: "folder/<TAB>name" for each name in the first cell of a table row under a
# folder heading of the section "## Every file".
named_in() {
  awk '
    /^## / { inside = ($0 ~ /^## Every file/); folder = ""; next }
    !inside { next }
    /^### / {
      folder = ""
      if (match($0, /`[^`]*`/)) folder = substr($0, RSTART + 1, RLENGTH - 2)
      if (folder == "./") folder = ""
      next
    }
    /^\|/ {
      n = split($0, cells, "|")
      first = cells[2]
      if (first ~ /^ *-+ *$/ || first ~ /^ *File/) next
      while (match(first, /`[^`]*`/)) {
        print folder "\t" substr(first, RSTART + 1, RLENGTH - 2)
        first = substr(first, RSTART + RLENGTH)
      }
    }
  ' "$1"
}

# The check itself: $1 the list of every tracked file, $2 the document. Prints what is missing or gone.
check() {
  local all="$1" document="$2" named status=0
  named="$(mktemp)"
  named_in "$document" | awk -F'\t' '{ print $1 $2 }' | sort -u >"$named"

  local missing
  missing="$(sources_of <"$all" | sort -u | comm -23 - "$named")"
  if [[ -n "$missing" ]]; then
    status=1
    echo "docs/ARCHITECTURE.md, section \"## Every file\", lacks these lines (add each under its heading,"
    echo "and the heading too where the folder has none; say what the file holds in the game's own words):"
    local folder last=""
    while IFS= read -r path; do
      folder="$(dirname "$path")/"
      if [[ "$folder" != "$last" ]]; then
        local heading="### \`$folder\`"
        if ! grep -qxF -- "$heading" "$document" && ! grep -qF -- "$heading " "$document"; then
          heading="$heading   (a new heading, with | File | What it holds | and |---|---| under it)"
        fi
        echo ""
        echo "$heading"
        last="$folder"
      fi
      echo "| \`$(basename "$path")\` | … |"
    done <<<"$missing"
  fi

  # Names of files (or, ending in /, folders) the project no longer has.
  local gone=""
  while IFS=$'\t' read -r folder name; do
    local path="$folder$name"
    if [[ "$name" == */ ]]; then
      awk -v p="$path" 'index($0, p) == 1 { found = 1; exit } END { exit !found }' "$all" || gone+="### \`${folder:-./}\`: | \`$name\` | (no such folder)"$'\n'
    else
      grep -qxF -- "$path" "$all" || gone+="### \`${folder:-./}\`: | \`$name\` | (no such file)"$'\n'
    fi
  done < <(named_in "$document")
  if [[ -n "$gone" ]]; then
    status=1
    echo ""
    echo "docs/ARCHITECTURE.md, section \"## Every file\", names what is not there (remove or rename the row):"
    printf '%s' "$gone"
  fi
  rm -f "$named"
  return $status
}

all="$(mktemp)"
planted="$(mktemp)"
out="$(mktemp)"
trap 'rm -f "$all" "$planted" "$out"' EXIT
list_all >"$all"

# The check must catch a planted new file, with the line to add.
{ cat "$all"; echo "core/game/PlantedByTheCheck.cpp"; } >"$planted"
if check "$planted" "$doc" >"$out" 2>&1 || ! grep -qF '| `PlantedByTheCheck.cpp` | … |' "$out"; then
  echo "check-architecture: the check did not report a planted core/game/PlantedByTheCheck.cpp:" >&2
  cat "$out" >&2
  exit 2
fi

check "$all" "$doc"
