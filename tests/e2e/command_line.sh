#!/bin/sh
# The desktop programs' command lines: options they do not know, and more
# than one data set, print the usage and exit with 2 before anything opens.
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
    expect "$program" 2 --bogus
    expect "$program" 2 --bogus plant.zo1
    expect "$program" 2 plant.zo1 --open
    expect "$program" 2 -x
    expect "$program" 2 one.zo1 two.zo1
    expect "$program" 2 -- one.zo1 two.zo1
done
exit $failed
