#!/usr/bin/env bash
# Installs what the game, its asset build and its tests need, from Debian's packages and the npm
# registry only. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  hunspell hunspell-el hunspell-en-us
  librsvg2-bin sox libsox-fmt-mp3 lame fonts-comfortaa fonts-dejavu-core python3-fonttools python3-brotli
  python3 wordnet
  libcurl4-openssl-dev apache2 apache2-utils openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # The WebDAV tests start private apache2 instances of their own; a system service the package
  # may have started is not wanted.
  if [[ " ${missing[*]} " == *" apache2 "* ]]; then
    if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet apache2 2>/dev/null; then
      $sudo systemctl stop apache2 || true
      $sudo systemctl disable apache2 >/dev/null 2>&1 || true
    elif command -v service >/dev/null 2>&1 && service apache2 status >/dev/null 2>&1; then
      $sudo service apache2 stop || true
      $sudo update-rc.d apache2 disable >/dev/null 2>&1 || true
    fi
  fi
fi

if ! command -v npm >/dev/null 2>&1; then
  dpkg-query -W -f='${Status}' nodejs 2>/dev/null | grep -q 'install ok installed' || \
    DEBIAN_FRONTEND=noninteractive ${sudo:-} apt-get install -y -qq --no-install-recommends nodejs npm
fi

# Icon sets and fonts for the asset build, pinned by package-lock.json.
if [ -f package.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
fi
