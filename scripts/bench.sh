#!/usr/bin/env bash
# Builds and runs every benchmark (optimised build, tests off).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF -DORVEL_BENCHMARKS=ON >/dev/null
cmake --build build/bench
found=0
while IFS= read -r exe; do
  found=1
  echo "== ${exe#build/bench/}"
  "$exe" "$@"
done < <(find build/bench -type f -perm -u+x -name '*_bench' | sort)
[ "$found" = 1 ] || echo "no benchmarks built"
