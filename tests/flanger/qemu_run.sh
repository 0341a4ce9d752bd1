#!/usr/bin/env bash
# Runs a program under qemu-user emulating the named processor model, whose
# instruction set the emulator enforces: an instruction the model lacks stops
# the program with SIGILL.
#   qemu_run.sh MODEL PROGRAM [ARG ...]
# Exits 77 (CTest's skip) where qemu-x86_64 is not installed.
set -euo pipefail
model=$1
shift
if ! command -v qemu-x86_64 >/dev/null 2>&1; then
  echo "skipped: qemu-x86_64 not found (Debian package qemu-user)"
  exit 77
fi
exec qemu-x86_64 -cpu "$model" "$@"
