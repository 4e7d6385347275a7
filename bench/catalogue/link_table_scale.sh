#!/bin/bash
# Times `korvex build` with one link table grown to N rows of one size: the plug-in folder is
# copied, the link table (Z00_Link, the guide pillars' lengths, or Z31_Link, the screws') gets N
# rows for the size the mould uses, and the build runs headless. KIND picks how rows are made:
#   same      one row of the shipped table, repeated
#   shipped   the size's shipped rows, repeated in their order
#   sorted    the shipped rows repeated, each repetition's companion (Z31_Link's T) a hundredth of
#   reversed  a millimetre apart at most, so that equal lengths carry different companions; rows
#   random    by length rising, falling, or shuffled
# Usage: bench/catalogue/link_table_scale.sh BUILD_DIR N [KIND] [Z00_Link|Z31_Link]
set -euo pipefail
build=$(realpath "$1")
rows=$2
kind=${3:-same}
table=${4:-Z00_Link}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/plugin"
cp -r "$build/bin/Messages.txt" "$build/bin/icon" "$build/bin/DB" "$build/bin/libfendrel.so" "$work/plugin/"
python3 - "$work/plugin/DB/Hasco.sqlite" "$rows" "$kind" "$table" <<'PY'
import random, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
n, kind, table = int(sys.argv[2]), sys.argv[3], sys.argv[4]
# The key column and the field of the "Mould" row that holds the size the mould uses.
key, field = {"Z00_Link": ("D1", 8), "Z31_Link": ("D", 11)}[table]
size = db.execute("select * from Mould where Code = '246_296'").fetchone()[field]
shipped = db.execute(f"select * from {table} where {key} = ?", (size,)).fetchall()
source = shipped[:1] if kind == "same" else shipped
rows = [list(source[i % len(source)]) for i in range(n)]
# The sorted column and its companion: Z31_Link sorts L with T beside it, Z00_Link has none.
length, companion = {"Z00_Link": (1, None), "Z31_Link": (2, 1)}[table]
if kind in ("sorted", "reversed", "random"):
    if companion is not None:
        for i, row in enumerate(rows):
            row[companion] += (i // len(source)) % 1000 * 1e-5
    if kind == "random":
        random.Random(7).shuffle(rows)
    else:
        rows.sort(key=lambda row: row[length], reverse=kind == "reversed")
db.execute(f"delete from {table} where {key} = ?", (size,))
marks = ", ".join("?" * len(source[0]))
db.executemany(f"insert into {table} values ({marks})", rows)
db.commit()
print(f"{table}: {n} rows of size {size:g} ({kind}: {len(source)} distinct)", file=sys.stderr)
PY
export XDG_CONFIG_HOME="$work/config"
"$build/bin/korvex" register "$work/plugin/libfendrel.so" >/dev/null
start=$(date +%s.%N)
status=0
"$build/bin/korvex" build --type 1 --size 246_296 --no-picture --out "$work/out" >"$work/log" 2>&1 || status=$?
end=$(date +%s.%N)
printf 'table=%s rows=%s kind=%s exit=%s seconds=%.2f\n' "$table" "$rows" "$kind" "$status" "$(echo "$end - $start" | bc)"
