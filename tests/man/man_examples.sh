#!/bin/bash
# Runs every example command of the zore-cli manual page as it is written,
# on a copy of the shipped sample set: the sample's installed place, a
# server folder and the working folder each hold a copy, `mail` and `less`
# take what they are given, and the spreadsheet files the import examples
# read are the user's own, made here.
#   man_examples.sh ZORE_CLI MANUAL_PAGE EXAMPLES_FOLDER
set -u
cli="$1"
page="$2"
examples="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/home" "$work/installed" "$work/srv"
for folder in "$work" "$work/installed" "$work/srv"; do
    cp "$examples"/plant.* "$folder/"
done
ln -s "$cli" "$work/bin/zore-cli"
for program in mail less; do
    printf '#!/bin/sh\ncat >>"%s/%s.txt"\n' "$work" "$program" >"$work/bin/$program"
    chmod +x "$work/bin/$program"
done
printf 'area,item,inventory_code\r\nLaboratory,Centrifuge,LAB-01\r\n' >"$work/register.csv"
printf 'area,item,action,interval_days,last_date\r\nLaboratory,Centrifuge,Balance rotor,90,01/12/26\r\n' \
    >"$work/jobs.csv"

# The commands between .nf and .fi of the EXAMPLES section, the roff
# escapes undone.
commands() {
    sed -n '/^\.SH EXAMPLES/,/^\.SH FILES/p' "$page" |
        awk '/^\.nf/ { on = 1; next } /^\.fi/ { on = 0; next } on' |
        sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'
}

failed=0
count=0
while IFS= read -r line; do
    # A crontab line: its schedule goes, and cron's \% is a plain %.
    if [[ "$line" =~ ^[0-9*/,-]+\ +[0-9*/,-]+\ +[0-9*/,-]+\ +[0-9*/,-]+\ +[0-9*/,-]+\ +(.*)$ ]]; then
        line="${BASH_REMATCH[1]}"
        line="${line//\\%/%}"
    fi
    line="${line//\/usr\/share\/zore\/examples/$work/installed}"
    line="${line//\/srv\/zore/$work/srv}"
    count=$((count + 1))
    if ! (cd "$work" && HOME="$work/home" PATH="$work/bin:$PATH" \
        bash -o pipefail -c "$line" >"$work/out.txt" 2>&1); then
        echo "man_examples: fails: $line"
        cat "$work/out.txt"
        failed=1
    fi
done < <(commands)

if [ "$count" -lt 10 ]; then
    echo "man_examples: only $count example commands found in $page"
    failed=1
fi
exit "$failed"
