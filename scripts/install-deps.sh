#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Safe to run again and again: it checks before it installs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  libsdl2-dev libopenal-dev libsqlite3-dev libpng-dev
  # the desktop's side of the daily board: HTTP on a worker thread
  libcurl4-openssl-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth
  # the text catalogues' check (msgfmt --check) and their upkeep (msgmerge, msgen: scripts/po-update.sh)
  gettext
  # the package check: validators, Debian's package checker, man for the manual page's own check
  desktop-file-utils appstream dpkg-dev lintian man-db
  # the daily board's server: HTTP, JSON, SHA-256, both databases; PostgreSQL's server for its tests
  libcpp-httplib-dev nlohmann-json3-dev libssl-dev libpq-dev postgresql
  # its load test (bench/server-load.sh)
  wrk
  # the browser game: the WebAssembly toolchain, node for its optimiser and tests, the browser they drive
  emscripten nodejs chromium firefox-esr
  # its site: precompressed copies of every file (gzip's format made by zopfli, and brotli)
  brotli zopfli
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Debian's own nodejs comes without npm; a node package from elsewhere brings its own.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
