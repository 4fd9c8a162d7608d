#!/bin/sh
# Runs zore-cli over the kept data sets and compares every output (standard
# output, standard error and exit code, and the files save-as writes) with
# the kept results in expected/. With "record" it writes them instead.
#   golden.sh ZORE_CLI [record]
set -u
cli="$1"
mode="${2:-compare}"
here="$(cd "$(dirname "$0")" && pwd)"
sets="$here/sets"
expected="$here/expected"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
today=2026-12-17

# run NAME ARGS...: one zore-cli call, kept as NAME.out (stdout) and
# NAME.err (stderr, then the exit code).
run() {
    name="$1"
    shift
    (cd "$work" && "$cli" "$@" >"$work/$name.out" 2>"$work/$name.err")
    echo "exit $?" >>"$work/$name.err"
    for kind in out err; do
        if [ "$mode" = record ]; then
            cp "$work/$name.$kind" "$expected/$name.$kind"
        elif ! cmp -s "$work/$name.$kind" "$expected/$name.$kind"; then
            echo "golden: $name.$kind differs: zore-cli $*"
            failed=1
        fi
    done
}

[ "$mode" = record ] && mkdir -p "$expected"
cp "$here/../../examples/"plant.* "$work/"
mkdir -p "$work/sets" && cp "$sets"/* "$work/sets/"
for set in plant sets/bytes256 sets/empty sets/nosps sets/cut; do
    base="$(basename "$set")"
    run "$base.dump" dump "$set.zo1"
    run "$base.check" check "$set.zo1"
    for area in Process Mobile "$(printf 'Pr\351ss\200 \201')" Nowhere; do
        tag="$(printf %s "$area" | od -An -tx1 | tr -d ' \n' | cut -c1-12)"
        for kind in inventory maintenance repairs todo; do
            run "$base.$kind.$tag" report "$kind" --area "$area" --today "$today" "$set.zo1"
        done
    done
    run "$base.spares" report spares --today "$today" "$set.zo1"
    run "$base.forecast" report forecast --all-areas --today "$today" "$set.zo1"
    run "$base.forecast.csv" report forecast --all-areas --format csv --today "$today" "$set.zo1"
    run "$base.reliability" report reliability --all-areas --today "$today" "$set.zo1"
    run "$base.calendar" export calendar --all-areas --today "$today" \
        --now 2026-12-17T07:00:00Z "$set.zo1"
    for kind in inventory maintenance repairs spares; do
        run "$base.export.$kind" export "$kind" "$set.zo1"
    done
    for equipment in Air Conveyor "$(printf '!"#')" nothing; do
        tag="$(printf %s "$equipment" | od -An -tx1 | tr -d ' \n' | cut -c1-12)"
        run "$base.spares.$tag" report spares --equipment "$equipment" --today "$today" "$set.zo1"
    done
    mkdir -p "$work/copy"
    run "$base.save-as" save-as "$set.zo1" "copy/$base-copy.zo1"
    (cd "$work/copy" && for f in *; do printf '%s ' "$f"; od -An -tx1 "$f" | cksum; done) \
        >"$work/$base.saved.out" 2>&1
    : >"$work/$base.saved.err"
    for kind in out err; do
        if [ "$mode" = record ]; then
            cp "$work/$base.saved.$kind" "$expected/$base.saved.$kind"
        elif ! cmp -s "$work/$base.saved.$kind" "$expected/$base.saved.$kind"; then
            echo "golden: the files save-as wrote of $base differ"
            failed=1
        fi
    done
    rm -rf "$work/copy"
done
run usage-none
run usage-bad-kind report frobnicate plant.zo1
run usage-unknown frobnicate plant.zo1
run usage-export-kind export parts plant.zo1
run plant.export.bom export spares --bom plant.zo1
run missing dump nowhere.zo1
exit $failed
