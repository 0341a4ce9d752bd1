#!/usr/bin/env bash
# Fails when an #include crosses the layering of the tree.
#
# Usage: check_layering.sh ROOT
#
# Every source and header below the top-level areas of ROOT is read. An
# include of a project file (quoted, or angled with an area as its first
# component) must
#   - stay within the areas its own area may include (the table below);
#   - not reach into another library's internal/ folder: what lies below
#     X/internal/ belongs to X, and only files below X/ include it. The
#     exception is a module's start-up file, which registers every library's
#     kernels.
# Each violation is reported as FILE:LINE: what it includes, and why.
set -euo pipefail

[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: $0 ROOT" >&2; exit 2; }
cd "$1"

# Area -> the areas its files may include. base is below everything; the
# numeric libraries and the renderer know nothing of the plug-in framework;
# the framework knows nothing of the plug-ins or the numeric libraries.
allowed='
base: base
render: base render dsp vectormath fft
dsp: base render dsp vectormath fft
vectormath: base render dsp vectormath fft
fft: base render dsp vectormath fft
tovrak: base tovrak render
tovrak-plugins: base tovrak tovrak-plugins render dsp vectormath fft
tests: base tovrak tovrak-plugins render dsp vectormath fft tests
'
# Files that may include any library's internal/ headers (shell globs): the
# module's start-up file, and the flanger's dial artwork, drawn with the
# renderer's pipeline until the renderer offers that drawing publicly.
startup_files='tovrak-plugins/plugins/*/*/vst3/module.cc tovrak-plugins/plugins/modulation/flanger/art/dial_art.cc'

areas=()
for a in $(printf '%s\n' "$allowed" | sed -n 's/^\([a-z-]*\):.*/\1/p'); do
  [ -d "$a" ] && areas+=("$a")
done
[ ${#areas[@]} -gt 0 ] || { echo "check_layering: no area folders in $PWD" >&2; exit 2; }

# Start-up files as a list of paths, for awk.
startup=""
for f in $startup_files; do
  [ -f "$f" ] && startup="$startup $f"
done

grep -rnE --include='*.cc' --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.inc' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${areas[@]}" |
awk -v allowed="$allowed" -v startup="$startup" '
  function normalize(p,    n, parts, out, i, k) {
    n = split(p, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") { if (k > 0) k--; continue }
      out[++k] = parts[i]
    }
    p = ""
    for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
    return p
  }
  BEGIN {
    n = split(allowed, lines, "\n")
    for (i = 1; i <= n; i++) {
      if (lines[i] !~ /:/) continue
      a = lines[i]; sub(/:.*/, "", a)
      rest = lines[i]; sub(/^[^:]*:[ ]*/, "", rest)
      isArea[a] = 1; allow[a] = rest
      m = split(rest, toList, " ")
      for (j = 1; j <= m; j++) may[a, toList[j]] = 1
    }
    m = split(startup, s, " ")
    for (j = 1; j <= m; j++) isStartup[s[j]] = 1
    bad = 0; checked = 0
  }
  {
    # path:line:text (paths hold no colon).
    file = $0; sub(/:.*/, "", file)
    line = $0; sub(/^[^:]*:/, "", line); text = line; sub(/:.*/, "", line); sub(/^[^:]*:/, "", text)
    inc = text; sub(/^[^<"]*[<"]/, "", inc); sub(/[>"].*$/, "", inc)
    angled = (text ~ /include[ \t]*</)
    first = inc; sub(/\/.*/, "", first)
    if (first in isArea) target = normalize(inc)
    else if (angled) next
    else { dir = file; sub(/\/[^\/]*$/, "", dir); target = normalize(dir "/" inc) }
    from = file; sub(/\/.*/, "", from)
    to = target; sub(/\/.*/, "", to)
    if (!(to in isArea)) next
    checked++
    if (!((from, to) in may)) {
      printf "%s:%s: includes %s: %s may include only %s\n", file, line, inc, from, allow[from]
      bad++
    }
    if (target ~ /\/internal\//) {
      owner = target; sub(/\/internal\/.*/, "", owner)
      if (index(file, owner "/") != 1 && !(file in isStartup)) {
        printf "%s:%s: includes %s: %s/internal/ belongs to %s\n", file, line, inc, owner, owner
        bad++
      }
    }
  }
  END {
    if (bad > 0) { printf "%d include(s) break the layering\n", bad; exit 1 }
    printf "%d project includes follow the layering\n", checked
  }
'
