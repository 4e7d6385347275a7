#!/usr/bin/env bash
# Builds one mould headless and compares its dump and bill of materials with the golden copies.
# usage: compare_golden.sh KORVEX PLUGIN TYPE SIZE GOLDEN_DIR
# With FENDREL_UPDATE_GOLDEN=1 the golden copies are rewritten instead (then review and commit).
set -euo pipefail
korvex=$1 plugin=$2 type=$3 size=$4 golden=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private class registry, so that the build loads the plug-in of this build folder.
export XDG_CONFIG_HOME=$work/config
"$korvex" register "$plugin" >/dev/null
if ! "$korvex" build --type "$type" --size "$size" --no-picture --out "$work/out" >"$work/log" 2>&1; then
  cat "$work/log"
  echo "golden: the build of type $type, size $size failed" >&2
  exit 1
fi
files=(drawing.json bom.csv)
if [ "${FENDREL_UPDATE_GOLDEN:-}" = 1 ]; then
  mkdir -p "$golden"
  for f in "${files[@]}"; do cp "$work/out/$f" "$golden/$f"; done
  echo "golden: rewrote ${files[*]} in $golden"
  exit 0
fi
status=0
for f in "${files[@]}"; do
  if ! diff -u "$golden/$f" "$work/out/$f" >"$work/$f.diff"; then
    head -n 80 "$work/$f.diff"
    echo "golden: $f of type $type, size $size differs from $golden/$f" \
      "(FENDREL_UPDATE_GOLDEN=1 rewrites it when the change is meant)" >&2
    status=1
  fi
done
exit $status
