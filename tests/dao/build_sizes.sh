#!/usr/bin/env bash
# Builds moulds headless with the shipped catalogue and fails when a build does not complete, shows
# a message or beeps (a component abandoned for want of data), or leaves solids overlapping.
# Usage: build_sizes.sh KORVEX PLUGIN MOULD_CSV WORKDIR all|CODE...
set -euo pipefail
korvex=$1 plugin=$2 mould=$3 work=$4
shift 4
if [ "$1" = all ]; then
  mapfile -t codes < <(grep -v '^#' "$mould" | tail -n +2 | cut -d, -f1)
else
  codes=("$@")
fi
rm -rf "$work" && mkdir -p "$work"
export XDG_CONFIG_HOME="$work/config"
"$korvex" register "$plugin" >/dev/null
failed=0 built=0
for code in "${codes[@]}"; do
  for type in 1 2 3; do
    out="$work/${code}_$type"
    if ! "$korvex" build --type "$type" --size "$code" --no-picture --out "$out" >"$out.log" 2>&1; then
      echo "FAIL $code type $type: the build did not complete:"; tail -3 "$out.log"; failed=$((failed + 1))
      continue
    fi
    if grep -q '^# \(message\|beep\|error\)' "$out/transcript.txt"; then
      echo "FAIL $code type $type:"; grep '^# \(message\|beep\|error\)' "$out/transcript.txt" | head -5
      failed=$((failed + 1))
      continue
    fi
    check=$("$korvex" check "$out/drawing.kxd" | tail -1)
    case "$check" in
      "0 overlaps"*) built=$((built + 1)) ;;
      *) echo "FAIL $code type $type: $check"; failed=$((failed + 1)) ;;
    esac
  done
done
echo "$built passed, $failed failed"
[ "$failed" -eq 0 ]
