#!/bin/sh
# Installs ical.js, at the version package-lock.json pins, into DIR (a folder
# of the build) with the machine's npm; nothing to do when it is there.
#
#   sh install_ical_js.sh DIR
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
dir="$1"
mkdir -p "$dir"
if [ -f "$dir/node_modules/ical.js/package.json" ] && cmp -s "$here/package-lock.json" "$dir/package-lock.json"; then
    exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
cd "$dir"
npm ci --no-audit --no-fund --loglevel=error
