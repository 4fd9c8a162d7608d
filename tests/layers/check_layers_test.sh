#!/bin/sh
# Runs scripts/check-layers on the real tree, which must pass, and on small
# made-up trees of one file each: an include that breaks the layering must
# fail the check and name the file, one that keeps it must pass.
#   check_layers_test.sh
set -u
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

sh "$check" "$here/../.." || { echo "check_layers_test: the source tree breaks the layering"; failed=1; }

# expect RESULT FILE INCLUDE: RESULT is pass or fail.
expect() {
    result="$1" file="$2" include="$3"
    rm -rf "$work/src" && mkdir -p "$work/src/$(dirname "$file")"
    printf '#pragma once\n\n%s\n' "$include" >"$work/src/$file"
    if output=$(sh "$check" "$work" 2>&1); then got=pass; else got=fail; fi
    if [ "$got" != "$result" ]; then
        echo "check_layers_test: $file with $include: expected $result, got $got"
        failed=1
    elif [ "$got" = fail ] && ! echo "$output" | grep -q "^src/$file:3: "; then
        echo "check_layers_test: $file with $include: the failure does not name the file: $output"
        failed=1
    fi
}

# The real layering, one include at a time.
expect pass common/program/a.h    '#include "common/program/port.h"'
expect pass common/text/a.h       '#include <string>'
expect pass common/files/a.h      '#include "next_to_it.h"'
expect pass common/files/a.cpp    '#include "common/text/dates.h"'
expect pass common/records/a.h    '#include "common/files/stream.h"'
expect pass common/listings/a.h   '#include "common/records/columns.h"'
expect pass common/exchange/a.cpp '#include "common/listings/listing_text.h"'
expect pass common/program/a.cpp  '#include "common/exchange/csv_export.h"'
expect pass maintenance/a.cpp     '#include "common/program/port.h"'
expect pass spare_parts/a.cpp     '#include "spare_parts/records.h"'
expect pass desktop/a.cpp         '#include "common/program/program.h"'
expect pass desktop/a.cpp         '#include <QWidget>'
expect pass apps/zore/main.cpp    '#include "maintenance/program.h"'
expect pass apps/zore/main.cpp    '#include "desktop/run_program.h"'
expect pass apps/cli/cli.cpp      '#include "cli/command.h"'
# Upward or sideways includes.
expect fail common/text/a.h       '#include "common/files/stream.h"'
expect fail common/files/a.cpp    '#include "common/program/port.h"'
expect fail common/records/a.h    '#include "common/listings/canvas.h"'
expect fail common/listings/a.cpp '#include "common/exchange/csv_format.h"'
expect fail common/exchange/a.h   '#include "common/program/messages.h"'
expect fail maintenance/a.cpp     '#include "common/port.h"'
expect fail common/program/a.h    '#include "maintenance/data_set.h"'
expect fail common/program/a.cpp  '#include "desktop/qt_port.h"'
expect fail maintenance/a.h       '#include "spare_parts/records.h"'
expect fail spare_parts/a.cpp     '#include "maintenance/records.h"'
expect fail desktop/a.cpp         '#include "maintenance/program.h"'
expect fail desktop/a.h           '#include "spare_parts/program.h"'
expect fail common/program/a.cpp  '#include "cli/cli.h"'
expect fail maintenance/a.cpp     '#include "cli/load_set.h"'
expect fail desktop/a.cpp         '#include "cli/cli.h"'
expect fail common/program/a.h    '#include "../desktop/qt_port.h"'
# Qt below the desktop layer, in each spelling.
expect fail common/text/a.h       '#include <QString>'
expect fail maintenance/a.cpp     '#include <QtCore/QString>'
expect fail spare_parts/a.cpp     '#include <qglobal.h>'
expect fail common/program/a.h    '  #  include <QObject>'

# A file of common outside its folders.
rm -rf "$work/src" && mkdir -p "$work/src/common"
printf '#pragma once\n' >"$work/src/common/loose.h"
if output=$(sh "$check" "$work" 2>&1) || ! echo "$output" | grep -q "^src/common/loose.h:1: "; then
    echo "check_layers_test: a file of common outside its folders passes: $output"
    failed=1
fi

exit "$failed"
