#!/bin/sh
# Runs a program as on a desktop with assistive technology: a virtual X
# display under the openbox window manager, a D-Bus session with its
# accessibility bus started first, and Qt on the xcb platform (on the
# offscreen platform it never reaches the bus).
#   sh run_on_bus.sh PROGRAM [ARGUMENTS...]
# The environment may set QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; without it the
# bus's IsEnabled property, set here as a desktop does, turns it on.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2
    exit 2
fi
for tool in xvfb-run dbus-run-session openbox xprop; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done
launcher=""
for dir in /usr/libexec /usr/lib/at-spi2-core /usr/lib/x86_64-linux-gnu/at-spi2-core; do
    [ -x "$dir/at-spi-bus-launcher" ] && launcher="$dir/at-spi-bus-launcher" && break
done
[ -n "$launcher" ] || { echo "$0: at-spi-bus-launcher is not installed" >&2; exit 1; }
export ZORE_AT_SPI_BUS_LAUNCHER="$launcher"
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c '
    "$ZORE_AT_SPI_BUS_LAUNCHER" --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    # The accessibility bus is up once the session bus knows its name.
    tries=0
    until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "the accessibility bus did not start" >&2
            kill "$launcher" 2>/dev/null
            exit 1
        fi
        sleep 0.1
    done
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "openbox did not start" >&2
            kill "$launcher" "$wm" 2>/dev/null
            exit 1
        fi
        sleep 0.1
    done
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    kill "$launcher" "$wm" 2>/dev/null
    wait "$launcher" "$wm" 2>/dev/null || true
    exit "$status"
' run_on_bus "$@"
