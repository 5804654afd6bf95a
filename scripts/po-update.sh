#!/usr/bin/env bash
# Brings every language's catalogue in po/ up to date with the template po/halvane.pot, after a text was
# added, changed or removed there (docs/ARCHITECTURE.md, "Texts and languages"):
#   - the texts' own language (the first line of po/languages.txt) repeats every msgid as its msgstr;
#   - every other language gets the new messages untranslated, a changed original marked fuzzy (its old
#     translation kept for the translator to check), a removed one kept as an obsolete #~ entry;
#   - a language listed in po/languages.txt without a catalogue yet gets one, every message untranslated.
# Needs gettext's msgen and msgmerge. Then: translate, drop the fuzzy flags, and the build does the rest.
set -euo pipefail

po="$(cd "$(dirname "$0")/.." && pwd)/po"
pot="$po/halvane.pot"
for tool in msgen msgmerge; do
  command -v "$tool" >/dev/null || { echo "po-update: $tool is missing (Debian package gettext)" >&2; exit 2; }
done

# The header of a new catalogue names its language.
set_language() {
  sed "s/^\"Language: [^\\\\]*\\\\n\"\$/\"Language: $1\\\\n\"/"
}

codes=()
while read -r code _; do
  codes+=("$code")
done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$po/languages.txt")

for i in "${!codes[@]}"; do
  code=${codes[$i]}
  file="$po/$code.po"
  if [[ $i -eq 0 ]]; then
    msgen "$pot" | set_language "$code" >"$file.new"
    mv "$file.new" "$file"
  elif [[ -f "$file" ]]; then
    msgmerge --quiet --update --backup=none "$file" "$pot"
  else
    set_language "$code" <"$pot" >"$file"
  fi
  echo "po-update: $file"
done
