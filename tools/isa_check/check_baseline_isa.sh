#!/usr/bin/env bash
# Fails when baseline code uses instructions beyond baseline x86-64.
#
# Usage: check_baseline_isa.sh [--exclude GLOB]... FILE...
#
# FILE is an object file or a static library. Objects (or archive members)
# whose file name matches an --exclude glob are the instruction-set files
# (for example '*_avx2.cc.o'): their instructions are not checked, but they
# must define no weak or unique symbols, because the linker may pick such a
# copy (an inline function compiled with -mavx2, say) for baseline callers.
# Every other object must contain no AVX, AVX2, AVX-512, FMA, F16C, SSSE3,
# SSE4.1, SSE4.2, POPCNT, BMI, AES, PCLMUL or SHA instruction. SSE2 is part of
# the baseline.
set -euo pipefail

usage() { echo "usage: $0 [--exclude GLOB]... FILE..." >&2; exit 2; }

excludes=()
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --exclude) [ $# -ge 2 ] || usage; excludes+=("$2"); shift 2 ;;
    --exclude=*) excludes+=("${1#--exclude=}"); shift ;;
    -h|--help) usage ;;
    *) files+=("$1"); shift ;;
  esac
done
[ ${#files[@]} -gt 0 ] || usage
for tool in objdump nm awk; do
  command -v "$tool" >/dev/null || { echo "check_baseline_isa: $tool not found" >&2; exit 2; }
done

# Globs to one extended regular expression over member file names.
exclude_re='^$'
for g in "${excludes[@]}"; do
  r=$(printf '%s' "$g" | sed -e 's/[].[^$+(){}|\\]/\\&/g' -e 's/\*/.*/g' -e 's/?/./g')
  exclude_re="$exclude_re|^$r\$"
done

status=0
for f in "${files[@]}"; do
  if [ ! -f "$f" ]; then
    echo "check_baseline_isa: no such file: $f" >&2
    status=1
    continue
  fi

  # Instructions of the baseline objects.
  if ! objdump -d --no-show-raw-insn "$f" >"${TMPDIR:-/tmp}/isa_check.$$" 2>&1; then
    echo "check_baseline_isa: objdump failed on $f" >&2
    cat "${TMPDIR:-/tmp}/isa_check.$$" >&2
    rm -f "${TMPDIR:-/tmp}/isa_check.$$"
    status=1
    continue
  fi
  if ! awk -v file="$f" -v exclude_re="$exclude_re" '
    BEGIN {
      n = split("pabsb pabsw pabsd palignr phaddw phaddd phaddsw phsubw phsubd phsubsw pmaddubsw pmulhrsw pshufb psignb psignw psignd", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "SSSE3"
      n = split("blendpd blendps blendvpd blendvps dppd dpps extractps insertps movntdqa mpsadbw packusdw pblendvb pblendw pcmpeqq pextrb pextrd pextrq phminposuw pinsrb pinsrd pinsrq pmaxsb pmaxsd pmaxud pmaxuw pminsb pminsd pminud pminuw pmovsxbw pmovsxbd pmovsxbq pmovsxwd pmovsxwq pmovsxdq pmovzxbw pmovzxbd pmovzxbq pmovzxwd pmovzxwq pmovzxdq pmuldq pmulld ptest roundpd roundps roundsd roundss", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "SSE4.1"
      n = split("pcmpestri pcmpestrm pcmpistri pcmpistrm pcmpgtq crc32 crc32b crc32w crc32l crc32q", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "SSE4.2"
      n = split("popcnt andn bextr blsi blsmsk blsr bzhi mulx pdep pext rorx sarx shlx shrx", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "POPCNT/BMI"
      n = split("aesenc aesenclast aesdec aesdeclast aesimc aeskeygenassist pclmulqdq sha1rnds4 sha1nexte sha1msg1 sha1msg2 sha256rnds2 sha256msg1 sha256msg2", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "AES/PCLMUL/SHA"
      n = split("lock rep repz repnz repe repne data16 data32 addr32 notrack bnd cs ds es fs gs ss", a, " ")
      for (i = 1; i <= n; i++) prefix[a[i]] = 1
      member = file; skip = 0; fn = "?"; checked = 0; bad = 0
    }
    /^In archive / { next }
    / file format / {
      member = $1; sub(/:$/, "", member); sub(/.*\//, "", member)
      skip = (member ~ exclude_re)
      next
    }
    /^[0-9a-f]+ <.*>:$/ { fn = $2; sub(/:$/, "", fn); next }
    /^ *[0-9a-f]+:\t/ {
      if (skip) next
      line = $0; sub(/^ *[0-9a-f]+:\t/, "", line)
      k = split(line, w, /[ \t]+/)
      j = 1
      while (j < k && (w[j] in prefix || w[j] ~ /^rex/ || w[j] ~ /^\{/)) j++
      m = w[j]; sub(/[.,].*$/, "", m)
      ops = ""; for (i = j + 1; i <= k; i++) ops = ops " " w[i]
      checked++
      why = ""
      if (m ~ /^v/ && m != "verr" && m != "verw") why = "AVX/AVX2/AVX-512/FMA"
      else if (ops ~ /%[yz]mm[0-9]/) why = "AVX"
      else if (ops ~ /%k[0-7]([^0-9]|$)/) why = "AVX-512"
      else if (m in isa) why = isa[m]
      if (why != "") {
        if (bad < 50) printf "violation: %s(%s) %s: %s [%s]\n", file, member, fn, line, why
        bad++
      }
      next
    }
    END {
      if (bad > 0) { printf "%s: %d instruction(s) beyond baseline x86-64\n", file, bad; exit 1 }
      printf "%s: %d baseline instructions checked\n", file, checked
    }
  ' "${TMPDIR:-/tmp}/isa_check.$$"; then
    status=1
  fi
  rm -f "${TMPDIR:-/tmp}/isa_check.$$"

  # Weak and unique definitions of the instruction-set objects.
  if [ ${#excludes[@]} -gt 0 ]; then
    weak=$(nm -A --defined-only "$f" 2>/dev/null | awk -v exclude_re="$exclude_re" '
      {
        name = $1; sub(/:[0-9a-f]*$/, "", name)   # "lib.a:member.o:" or "file.o:"
        n = split(name, parts, ":"); member = parts[n]; sub(/.*\//, "", member)
        if (member ~ exclude_re && ($2 == "W" || $2 == "V" || $2 == "u") && $3 !~ /^DW\.ref\./) print name ": " $3
      }') || true
    if [ -n "$weak" ]; then
      echo "violation: weak or unique symbols in instruction-set objects of $f:"
      echo "$weak"
      status=1
    fi
  fi
done
exit $status
