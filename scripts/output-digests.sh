#!/usr/bin/env bash
# The digests of the tool's outputs on a fixed set of inputs: 100,000 batch rows in every
# format (text with the checks and the strength, the decimal comma, CSV, JSON) and the search
# tables. Two builds that print the same digests write the same bytes.
#   scripts/output-digests.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="$(realpath "${1:-build/default}")/tools/gearmesh-report"
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "inputs in $work" >&2 || trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
mods = [1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10]
ratios = [1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5]
mats = ["42CrMo4", "18CrNiMo7-6", "C45", "40Х"]
load = ["torque", "speed", "width", "material1", "material2", "grade", "allowance1", "allowance2"]
def loaded(n, m):
    cells = [""] * 8
    if n % 3 == 0:
        cells[0:5] = [str(50 + n % 400), "1500", f"{6 * m + 10 * (n % 4):g}", mats[n % 4], mats[(n // 4) % 4]]
    if n % 6 == 0:
        cells[5:8] = ["7", "-0.05,-0.1", "-0.06,-0.12"]
    return cells
def rules(n, step, m, u):
    cells = [f"{8.5 * m * (1 + u) + 0.25 * step:g}", f"{u:g}", f"{m:g}", "0.3" if n % 11 == 3 else ""]
    return cells + loaded(n, m)
def given(n, step, m, u):
    z1 = 14 + (n + step) % 20
    cells = [f"{m:g}", str(z1), str(int(z1 * u) + n % 3), f"{(n % 7) / 10 - 0.2:g}", f"{(n % 5) / 10:g}"]
    return cells + loaded(n, m)
def rows(make, count):
    n = step = 0
    while True:
        for m in mods:
            for u in ratios:
                if n == count:
                    return
                yield make(n, step, m, u)
                n += 1
        step += 1
def write(name, head, make, count):
    for sep, suffix, plain in ((".", "", False), (",", "-comma", False), (".", "-plain", True)):
        with open(f"{work}/{name}{suffix}.csv", "w") as f:
            f.write(",".join(head + ([] if plain else load)) + "\n")
            for cells in rows(make, count):
                cells = cells[:len(head)] if plain else cells
                if sep == ",":
                    cells = [c.replace(",", ";").replace(".", ",") for c in cells]
                f.write(",".join('"' + c + '"' if "," in c else c for c in cells) + "\n")
write("rules", ["aw", "u", "m", "ksi1"], rules, 90000)
write("given", ["m", "z1", "z2", "x1", "x2"], given, 10000)
PY
run() { # name, args...
    local name=$1; shift
    local rc=0
    "$tool" "$@" >"$work/out" 2>"$work/err" || rc=$?
    printf '%-28s rc=%s out=%s err=%s\n' "$name" "$rc" \
        "$(sha256sum <"$work/out" | cut -c1-16)" "$(sha256sum <"$work/err" | cut -c1-16)"
}
for b in rules given; do
    B="$work/$b.csv"
    run "$b-text" --batch "$work/$b-plain.csv" --jobs 8
    run "$b-text-checks" --batch "$work/$b-plain.csv" --checks --jobs 8
    run "$b-text-checks-strength" --batch "$B" --checks --strength --jobs 8
    run "$b-text-comma" --batch "$work/$b-comma.csv" --sep , --checks --strength --jobs 8
    run "$b-csv" --batch "$work/$b-plain.csv" --format csv --jobs 8
    run "$b-csv-strength" --batch "$B" --format csv --strength --jobs 8
    run "$b-json" --batch "$work/$b-plain.csv" --format json --jobs 8
    run "$b-json-strength" --batch "$B" --format json --checks --strength --jobs 8
done
L=(--torque 60 --speed 1500 --width 40 --material1 42CrMo4 --material2 42CrMo4)
for f in text csv json; do
    run "search-aw-$f" --search --aw 100 --u 3.15 --m 2.5 --format "$f"
    run "search-free-$f" --search --u 2 --m-range 2,3 --z1-range 15,30 --format "$f" --jobs 8
    run "search-strength-$f" --search --aw-range 120,130,5 --u 2.5 --m-series 1 "${L[@]}" --strength --sort safety --format "$f" --jobs 8
    run "search-none-$f" --search --aw 50 --u 9 --m 5 --format "$f"
done
run case-json --aw 125 --u 2.5 --m 2.5 --checks --format json "${L[@]}" --strength --grade 7 --allowance1 -0.05,-0.1 --allowance2 -0.06,-0.12
run case-text --aw 125 --u 2.5 --m 2.5 --checks "${L[@]}" --strength --grade 7
run given-text --m 3 --z1 20 --z2 50 --x1 0.3 --x2 0.1 --checks "${L[@]}" --strength
run help --help
