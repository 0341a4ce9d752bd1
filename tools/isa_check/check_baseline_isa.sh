#!/usr/bin/env bash
# Fails when an object uses instructions beyond what its compile flags allow.
#
# Usage: check_baseline_isa.sh [--allow GLOB=FLAGS]... FILE...
#
# FILE is an object file or a static library. Objects (or archive members)
# whose file name matches no --allow glob are baseline code: they must contain
# no SSE3, SSSE3, SSE4.1, SSE4.2, POPCNT, BMI, AES, PCLMUL, SHA, AVX (any VEX
# instruction), FMA or AVX-512 (any EVEX form, opmask or ZMM register)
# instruction; SSE2 is part of the baseline. An object matching
# '--allow kernels_avx2.cc.o=-mavx2 -mfma' may use what those flags enable, as
# GCC implies them (-mavx2 brings AVX and SSE3 to SSE4.2 and POPCNT, not FMA;
# -mavx512f brings AVX2, not FMA), and nothing more: VEX code in an SSE file, or
# EVEX code in an AVX2 file, is a violation. Allowed objects must also define
# no weak or unique symbols, because the linker may pick such a copy (an
# inline function compiled with -mavx2, say) for baseline callers.
set -euo pipefail

usage() { echo "usage: $0 [--allow GLOB=FLAGS]... FILE..." >&2; exit 2; }

allows=()
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --allow) [ $# -ge 2 ] || usage; allows+=("$2"); shift 2 ;;
    --allow=*) allows+=("${1#--allow=}"); shift ;;
    -h|--help) usage ;;
    *) files+=("$1"); shift ;;
  esac
done
[ ${#files[@]} -gt 0 ] || usage
for tool in objdump nm awk; do
  command -v "$tool" >/dev/null || { echo "check_baseline_isa: $tool not found" >&2; exit 2; }
done

# The instruction groups that compile flags enable, as GCC implies them.
features_of() {
  local out="" f
  for f in $(printf '%s' "$1" | tr ',' ' '); do
    case "$f" in
      -msse2) ;;
      -msse3) out="$out sse3" ;;
      -mssse3) out="$out sse3 ssse3" ;;
      -msse4.1) out="$out sse3 ssse3 sse4.1" ;;
      -msse4.2 | -msse4) out="$out sse3 ssse3 sse4.1 sse4.2 popcnt" ;;
      -mavx | -mavx2) out="$out sse3 ssse3 sse4.1 sse4.2 popcnt avx" ;;
      -mfma) out="$out sse3 ssse3 sse4.1 sse4.2 popcnt avx fma" ;;
      -mavx512f) out="$out sse3 ssse3 sse4.1 sse4.2 popcnt avx avx512" ;;
      -mpopcnt) out="$out popcnt" ;;
      -mbmi | -mbmi2) out="$out bmi" ;;
      *) echo "check_baseline_isa: unknown instruction-set flag: $f" >&2; exit 2 ;;
    esac
  done
  printf '%s' "$out"
}

# Each allowance as "regex<TAB>features", one per line, for awk.
allow_table=""
allow_re='^$'
for a in "${allows[@]}"; do
  case "$a" in *=*) ;; *) usage ;; esac
  g=${a%%=*}
  r=$(printf '%s' "$g" | sed -e 's/[].[^$+(){}|\\]/\\&/g' -e 's/\*/.*/g' -e 's/?/./g')
  features_of "${a#*=}" >/dev/null  # an unknown flag ends the run here
  allow_table="$allow_table^$r\$	$(features_of "${a#*=}")
"
  allow_re="$allow_re|^$r\$"
done

status=0
for f in "${files[@]}"; do
  if [ ! -f "$f" ]; then
    echo "check_baseline_isa: no such file: $f" >&2
    status=1
    continue
  fi

  # Every instruction, against what its object's flags allow.
  if ! objdump -d --no-show-raw-insn "$f" >"${TMPDIR:-/tmp}/isa_check.$$" 2>&1; then
    echo "check_baseline_isa: objdump failed on $f" >&2
    cat "${TMPDIR:-/tmp}/isa_check.$$" >&2
    rm -f "${TMPDIR:-/tmp}/isa_check.$$"
    status=1
    continue
  fi
  if ! ISA_ALLOWS="$allow_table" awk -v file="$f" '
    BEGIN {
      n = split("addsubpd addsubps haddpd haddps hsubpd hsubps lddqu movddup movshdup movsldup fisttp fisttps fisttpl fisttpll monitor mwait", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "sse3"
      n = split("pabsb pabsw pabsd palignr phaddw phaddd phaddsw phsubw phsubd phsubsw pmaddubsw pmulhrsw pshufb psignb psignw psignd", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "ssse3"
      n = split("blendpd blendps blendvpd blendvps dppd dpps extractps insertps movntdqa mpsadbw packusdw pblendvb pblendw pcmpeqq pextrb pextrd pextrq phminposuw pinsrb pinsrd pinsrq pmaxsb pmaxsd pmaxud pmaxuw pminsb pminsd pminud pminuw pmovsxbw pmovsxbd pmovsxbq pmovsxwd pmovsxwq pmovsxdq pmovzxbw pmovzxbd pmovzxbq pmovzxwd pmovzxwq pmovzxdq pmuldq pmulld ptest roundpd roundps roundsd roundss", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "sse4.1"
      n = split("pcmpestri pcmpestrm pcmpistri pcmpistrm pcmpgtq crc32 crc32b crc32w crc32l crc32q", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "sse4.2"
      isa["popcnt"] = "popcnt"
      n = split("andn bextr blsi blsmsk blsr bzhi mulx pdep pext rorx sarx shlx shrx", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "bmi"
      n = split("aesenc aesenclast aesdec aesdeclast aesimc aeskeygenassist pclmulqdq sha1rnds4 sha1nexte sha1msg1 sha1msg2 sha256rnds2 sha256msg1 sha256msg2", a, " ")
      for (i = 1; i <= n; i++) isa[a[i]] = "crypto"
      n = split("sse3 SSE3 ssse3 SSSE3 sse4.1 SSE4.1 sse4.2 SSE4.2 popcnt POPCNT bmi BMI crypto AES/PCLMUL/SHA avx AVX/AVX2 fma FMA avx512 AVX-512", a, " ")
      for (i = 1; i < n; i += 2) label[a[i]] = a[i + 1]
      n = split("lock rep repz repnz repe repne data16 data32 addr32 notrack bnd cs ds es fs gs ss", a, " ")
      for (i = 1; i <= n; i++) prefix[a[i]] = 1
      nallow = split(ENVIRON["ISA_ALLOWS"], lines, "\n")
      for (i = 1; i <= nallow; i++) {
        if (lines[i] == "") continue
        split(lines[i], kv, "\t"); allowRe[i] = kv[1]; allowSet[i] = " " kv[2] " "
      }
      member = file; allowed = " "; fn = "?"; checked = 0; bad = 0
    }
    /^In archive / { next }
    / file format / {
      member = $1; sub(/:$/, "", member); sub(/.*\//, "", member)
      allowed = " "
      for (i = 1; i <= nallow; i++) if ((i in allowRe) && member ~ allowRe[i]) { allowed = allowSet[i]; break }
      next
    }
    /^[0-9a-f]+ <.*>:$/ { fn = $2; sub(/:$/, "", fn); next }
    /^ *[0-9a-f]+:\t/ {
      line = $0; sub(/^ *[0-9a-f]+:\t/, "", line)
      k = split(line, w, /[ \t]+/)
      j = 1
      while (j < k && (w[j] in prefix || w[j] ~ /^rex/ || w[j] ~ /^\{/)) j++
      m = w[j]; sub(/[.,].*$/, "", m)
      ops = ""; for (i = j + 1; i <= k; i++) ops = ops " " w[i]
      checked++
      group = ""
      evex = (ops ~ /%zmm|\{|%[xy]mm(1[6-9]|2[0-9]|3[01])/ || ops ~ /%k[0-7]([^0-9]|$)/)
      if (m ~ /^v/ && m != "verr" && m != "verw") group = evex ? "avx512" : (m ~ /^vfn?m(add|sub)/ ? "fma" : "avx")
      else if (evex) group = "avx512"
      else if (ops ~ /%ymm[0-9]/) group = "avx"
      else if (m in isa) group = isa[m]
      if (group != "" && index(allowed, " " group " ") == 0) {
        if (bad < 50) printf "violation: %s(%s) %s: %s [%s]\n", file, member, fn, line, label[group]
        bad++
      }
      next
    }
    END {
      if (bad > 0) { printf "%s: %d instruction(s) beyond what their flags allow\n", file, bad; exit 1 }
      printf "%s: %d instructions checked\n", file, checked
    }
  ' "${TMPDIR:-/tmp}/isa_check.$$"; then
    status=1
  fi
  rm -f "${TMPDIR:-/tmp}/isa_check.$$"

  # Weak and unique definitions of the instruction-set objects.
  if [ ${#allows[@]} -gt 0 ]; then
    weak=$(nm -A --defined-only "$f" 2>/dev/null | ISA_ALLOW_RE="$allow_re" awk '
      {
        name = $1; sub(/:[0-9a-f]*$/, "", name)   # "lib.a:member.o:" or "file.o:"
        n = split(name, parts, ":"); member = parts[n]; sub(/.*\//, "", member)
        if (member ~ ENVIRON["ISA_ALLOW_RE"] && ($2 == "W" || $2 == "V" || $2 == "u") && $3 !~ /^DW\.ref\./) print name ": " $3
      }') || true
    if [ -n "$weak" ]; then
      echo "violation: weak or unique symbols in instruction-set objects of $f:"
      echo "$weak"
      status=1
    fi
  fi
done
exit $status
