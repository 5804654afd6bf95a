#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format says, so a change never
# carries a reformatting of lines it did not mean to touch. Lists each file that differs and exits 1;
# a clean tree exits 0; no clang-format to check with exits 2.
#
#   scripts/check-format.sh [ROOT]    check ROOT (default: the repository this script is in)
#   scripts/check-format.sh --fix     rewrite the files that differ, in place
#
# The generated glyph table (assets/) is data, not code, and is left as its generator writes it.
set -euo pipefail

fix=0
if [[ ${1:-} == --fix ]]; then
  fix=1
  shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$format" ]]; then
  echo "check-format: clang-format is missing (Debian package clang-format): scripts/install-deps.sh" >&2
  exit 2
fi

cd "$root"
# Every C++ file under version control (or, outside a checkout, every one on disk), build trees aside.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' ':!:assets/*')
else
  mapfile -t files < <(find . \( -name 'build*' -o -name node_modules -o -name assets \) -prune -o \
    \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -type f -print | sed 's|^\./||' | sort)
fi

# One clang-format for all files: each line it reports starts with the file's name.
# clang-format's own failure (a file it cannot read, a broken .clang-format) fails the check rather than
# passing it.
differ=()
if [[ ${#files[@]} -gt 0 ]]; then
  rc=0
  report=$("$format" --style=file --dry-run -Werror "${files[@]}" 2>&1 >/dev/null) || rc=$?
  mapfile -t differ < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
    <<<"$report" | sort -u)
  if [[ $rc -ne 0 && ${#differ[@]} -eq 0 ]]; then
    echo "check-format: clang-format failed:" >&2
    echo "$report" >&2
    exit 2
  fi
fi

if [[ ${#differ[@]} -eq 0 ]]; then
  echo "check-format: ${#files[@]} files laid out as .clang-format says"
  exit 0
fi
if [[ $fix -eq 1 ]]; then
  "$format" --style=file -i "${differ[@]}"
  echo "check-format: rewrote ${#differ[@]} files"
  exit 0
fi
echo "check-format: these files differ from .clang-format (scripts/check-format.sh --fix rewrites them):" >&2
for f in "${differ[@]}"; do echo "  $f" >&2; done
exit 1
