#!/usr/bin/env bash
# Fails when a static library built for baseline x86-64 holds AVX, AVX-512 or
# FMA instructions (anything VEX- or EVEX-encoded, a YMM/ZMM/opmask register
# or an opmask instruction). Members named with --skip, the files compiled
# with instruction-set flags, are left out.
#
#   check_baseline_isa.sh [--skip MEMBER.o]... LIB.a...
set -euo pipefail

skips=()
libs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --skip) skips+=("$2"); shift 2 ;;
    *) libs+=("$1"); shift ;;
  esac
done
if [ ${#libs[@]} -eq 0 ]; then
  echo "check_baseline_isa: no libraries given" >&2
  exit 2
fi

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

status=0
for lib in "${libs[@]}"; do
  if ! objdump -d --no-show-raw-insn "$lib" >"$tmp" 2>&1; then
    echo "check_baseline_isa: objdump failed on $lib" >&2
    cat "$tmp" >&2
    exit 2
  fi
  if ! awk -v skips="${skips[*]:-}" -v lib="$(basename "$lib")" '
    BEGIN { n = split(skips, s, " "); for (i = 1; i <= n; i++) skip[s[i]] = 1 }
    /file format/ { member = $1; sub(/:$/, "", member); skipping = (member in skip); next }
    /^[ \t]+[0-9a-f]+:\t/ {
      if (skipping) next
      insn = $0
      sub(/^[ \t]+[0-9a-f]+:\t/, "", insn)
      split(insn, f, /[ \t]+/)
      m = f[1]
      checked++
      if ((m ~ /^v/ && m !~ /^ver[rw]$/) || m ~ /^k(add|and|mov|not|or|shift|test|unpck|xnor|xor)/ ||
          insn ~ /%[yz]mm|%k[0-7]/) {
        print lib ": " member ": " insn
        bad++
      }
    }
    END {
      if (bad > 0) { print lib ": " bad " instruction(s) beyond baseline x86-64"; exit 1 }
      print lib ": " checked + 0 " instructions, all baseline"
    }' "$tmp"; then
    status=1
  fi
done
exit $status
