#!/usr/bin/env bash
# The module on a processor without AVX: under qemu-user emulating MODEL,
# whose instruction set the emulator enforces (an instruction the model lacks
# stops the program with SIGILL), the bundle loads and lists its classes, and
# one second of audio through every class comes out bit for bit as it does
# on this processor.
#   without_avx.sh MODEL LIST_CLASSES RENDER_CLASSES BUNDLE [NAME ...]
# Exits 77 (CTest's skip) where qemu-x86_64 is not installed.
set -euo pipefail
model=$1
list=$2
render=$3
bundle=$4
shift 4
if ! command -v qemu-x86_64 >/dev/null 2>&1; then
  echo "skipped: qemu-x86_64 not found (Debian package qemu-user)"
  exit 77
fi
qemu-x86_64 -cpu "$model" "$list" "$bundle" "$@"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$render" "$bundle" "$out/here.f32"
qemu-x86_64 -cpu "$model" "$render" "$bundle" "$out/emulated.f32"
# cmp names the first byte that differs; a sample is 4 bytes.
if ! cmp "$out/here.f32" "$out/emulated.f32"; then
  echo "the audio rendered on $model differs from this processor's"
  exit 1
fi
echo "audio on $model as on this processor: $(stat -c %s "$out/here.f32") bytes alike"
