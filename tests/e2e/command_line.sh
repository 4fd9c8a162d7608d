#!/bin/sh
# The desktop programs' command lines: options they do not know, and more
# than one data set, print the usage and exit with 2 before anything opens;
# without a display they say so in one line, with the way to start them on
# a virtual one, and exit with 1.
#   command_line.sh ZORE VESKAR
set -u
failed=0
# expect PROGRAM CODE ARGS...: the exit code, and the usage on stderr for 2.
expect() {
    program="$1" code="$2"
    shift 2
    err="$("$program" "$@" 2>&1 >/dev/null)"
    got=$?
    if [ "$got" != "$code" ]; then
        echo "$(basename "$program") $*: exit $got, expected $code"
        failed=1
    elif [ "$code" = 2 ] && ! printf %s "$err" | grep -q "^usage: "; then
        echo "$(basename "$program") $*: no usage on stderr"
        failed=1
    fi
}
for program in "$1" "$2"; do
    expect "$program" 0 --version
    # --help names every option.
    help="$("$program" --help 2>/dev/null)"
    for option in --version --help -h; do
        if ! printf '%s\n' "$help" | grep -q -- "^  .*$option"; then
            echo "$(basename "$program") --help: $option not listed"
            failed=1
        fi
    done
    expect "$program" 2 --bogus
    expect "$program" 2 --bogus plant.zo1
    expect "$program" 2 plant.zo1 --open
    expect "$program" 2 -x
    expect "$program" 2 one.zo1 two.zo1
    expect "$program" 2 -- one.zo1 two.zo1
    err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)"
    got=$?
    if [ "$got" != 1 ] || [ "$(printf '%s\n' "$err" | wc -l)" != 1 ] ||
        ! printf %s "$err" | grep -q "no display.*xvfb-run"; then
        echo "$(basename "$program") without a display: exit $got, said: $err"
        failed=1
    fi
done
exit $failed
