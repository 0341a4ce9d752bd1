#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need,
# skipping apt entirely when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # compiler cache and fast linker, used by the build when present
  ccache mold
  libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev libfreetype-dev libpng-dev fonts-liberation2
  # display tests: their own X server, and synthetic input through XTEST
  xvfb xauth libxcb-xtest0-dev
  # the start-up check under an emulated processor without AVX
  qemu-user
  # benchmark-only peers, never linked into the module
  libpixman-1-dev libfftw3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
