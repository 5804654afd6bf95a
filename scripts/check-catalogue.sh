#!/usr/bin/env bash
# Checks the game's text catalogues (po/): every .po passes gettext's own check (msgfmt --check: the
# header, the entries, and the {placeholders} of every message flagged python-brace-format), and the
# game's generator finds every message of po/halvane.pot translated in every language of
# po/languages.txt, not fuzzy, with the same placeholders as the Chinese. Every problem is listed as
# file:line; exit 1 when there is any, 0 for a clean catalogue, 2 when the check cannot run at all.
#
#   scripts/check-catalogue.sh CATGEN [PO_DIR]     check PO_DIR (default: the repository's po/) with the
#                                                  generator CATGEN (<build>/tools/halvane-catgen)
#   scripts/check-catalogue.sh CATGEN --self-test  plant a missing translation, a placeholder mismatch
#                                                  and a missing message in a scratch copy of po/: each
#                                                  must be caught, and the clean copy must pass
set -euo pipefail

catgen=${1:-}
if [[ -z "$catgen" || ! -x "$catgen" ]]; then
  echo "check-catalogue: the first argument must be the halvane-catgen program" >&2
  exit 2
fi
if ! command -v msgfmt >/dev/null 2>&1; then
  echo "check-catalogue: msgfmt is missing (Debian package gettext; scripts/install-deps.sh installs it)" >&2
  exit 2
fi

check() {
  local dir=$1 found=0 po
  [[ -f "$dir/halvane.pot" ]] || { echo "check-catalogue: $dir has no halvane.pot" >&2; return 2; }
  for po in "$dir"/*.po; do
    [[ -e "$po" ]] || continue
    if ! msgfmt --check -o /dev/null "$po"; then
      found=1
    fi
  done
  if ! "$catgen" --po "$dir" --check; then
    found=1
  fi
  return $found
}

# The key of the first message of po/halvane.pot whose flags say "$1" (empty: any message).
first_key() {
  awk -v flag="$1" '
    /^#,/ { flags = $0 }
    /^msgctxt / { if (flag == "" || index(flags, flag)) { gsub(/^msgctxt "|"$/, ""); print; exit } flags = "" }
  ' "$scratch/halvane.pot"
}

# Rewrites the translation of message "$2" in catalogue "$1": empty when "$3" is empty, else with every
# placeholder {name} in it replaced by "$3". The msgstr may go on over continuation lines.
edit_msgstr() {
  awk -v key="$2" -v put="$3" '
    $0 == "msgctxt \"" key "\"" { hit = 1 }
    hit && /^msgstr / {
      hit = 0; inside = 1
      if (put == "") { print "msgstr \"\""; next }
    }
    inside && !/^(msgstr |")/ { inside = 0 }
    inside && put == "" { next }
    inside { gsub(/\{[A-Za-z_][A-Za-z0-9_]*\}/, put) }
    { print }
  ' "$1" >"$1.new"
  mv "$1.new" "$1"
}

# Drops the whole entry of message "$2" (from its comments to the blank line after it) from "$1".
drop_entry() {
  awk -v key="$2" '
    BEGIN { RS = ""; ORS = "\n\n" }
    index($0, "msgctxt \"" key "\"\n") == 0 { print }
  ' "$1" >"$1.new"
  mv "$1.new" "$1"
}

self_test() {
  local src failed=0 out lang key brace
  src="$(cd "$(dirname "$0")/.." && pwd)/po"
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  reset() { rm -rf "${scratch:?}"/*; cp "$src"/* "$scratch"/; }
  reset
  if ! out=$(check "$scratch" 2>&1); then
    echo "self-test: the repository's catalogue does not pass:" >&2
    echo "$out" >&2
    return 1
  fi
  # A language other than the texts' own, and two of its messages: any one, and one with placeholders.
  lang=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$src/languages.txt" | sed -n '2p' | awk '{ print $1 }')
  key=$(first_key "")
  brace=$(first_key python-brace-format)
  if [[ -z "$lang" || -z "$key" || -z "$brace" ]]; then
    echo "self-test: the catalogue needs a second language and a message with placeholders" >&2
    return 1
  fi

  # name | what the report must say
  local cases=(
    "missing translation|/$lang.po:[0-9]*: $key: no translation"
    "placeholder mismatch|/$lang.po:[0-9]*: $brace: placeholders {planted} where the original has"
    "missing message|/$lang.po: $key: missing"
  )
  local c name expect
  for c in "${cases[@]}"; do
    IFS='|' read -r name expect <<<"$c"
    reset
    case $name in
      "missing translation") edit_msgstr "$scratch/$lang.po" "$key" "" ;;
      "placeholder mismatch") edit_msgstr "$scratch/$lang.po" "$brace" "{planted}" ;;
      "missing message") drop_entry "$scratch/$lang.po" "$key" ;;
    esac
    if out=$(check "$scratch" 2>&1); then
      echo "self-test: a $name passed the check" >&2
      failed=1
    elif ! grep -q "$expect" <<<"$out"; then
      echo "self-test: a $name was not reported as '$expect'; the check said:" >&2
      echo "$out" >&2
      failed=1
    else
      echo "self-test: a $name is caught:"
      sed 's/^/  /' <<<"$out"
    fi
  done
  [[ $failed -eq 0 ]] || return 1
  echo "self-test: ${#cases[@]} planted faults caught, the clean catalogue passes"
}

if [[ ${2:-} == --self-test ]]; then
  self_test
else
  if ! check "${2:-$(cd "$(dirname "$0")/.." && pwd)/po}"; then
    echo "check-catalogue: the catalogue has problems (listed above)" >&2
    exit 1
  fi
  echo "check-catalogue: every catalogue passes msgfmt --check, every message is translated"
fi
