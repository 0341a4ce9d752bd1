#!/usr/bin/env bash
# Installs what the build needs, builds the module and installs the bundle
# where Linux VST3 hosts look for user plug-ins.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF
cmake --build build/release

bundle=build/release/Flanger.vst3
if [ -d "$bundle" ]; then
  dest="${VST3_INSTALL_DIR:-$HOME/.vst3}"
  mkdir -p "$dest"
  rm -rf "$dest/Flanger.vst3"
  cp -r "$bundle" "$dest/"
  echo "installed $dest/Flanger.vst3"
else
  echo "built the libraries; the module bundle is not part of this build yet"
fi
