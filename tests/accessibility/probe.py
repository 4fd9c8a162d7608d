#!/usr/bin/python3
"""Reads a running program as a screen reader does, through AT-SPI, and
prints what it found as JSON on standard output.

    probe.py PID listing   the listing window's table: caption, headings,
                           every row's cells, the focused row and whether the
                           focused cell lies within the window
    probe.py PID dialog    the fields of the dialog on top: role, name and
                           the names of the labels they are labelled by
    probe.py PID checks    each row of the dialog's check list: checked or not
"""
import json
import sys
import time

import pyatspi

FIELD_ROLES = {"text", "entry", "password text", "combo box", "list", "table",
               "tree", "tree table", "spin button", "check box"}
CONTAINER_ROLES = {"table", "tree table", "tree", "list"}


def application(pid):
    # The program registers with the bus as it starts; give it a moment.
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    sys.exit("no application with process id %d on the accessibility bus" % pid)


def descendants(node):
    """Every object below `node`, not entering tables and lists (their rows
    are read through their own interfaces)."""
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRoleName() not in CONTAINER_ROLES:
            yield from descendants(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def listing(app):
    tables = [node for node in descendants(app) if node.getRoleName() == "table"
              and node.name and showing(node)]
    if len(tables) != 1:
        sys.exit("expected one listing table, found %d" % len(tables))
    node = tables[0]
    table = node.queryTable()
    rows, columns = table.nRows, table.nColumns
    cells, focused, focused_within = [], -1, False
    window = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for row in range(rows):
        line = []
        for column in range(columns):
            cell = table.getAccessibleAt(row, column)
            line.append(cell.name)
            if cell.getState().contains(pyatspi.STATE_FOCUSED):
                focused = row
                box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                focused_within = (window.y <= box.y and
                                  box.y + box.height <= window.y + window.height)
        cells.append(line)
    headers = []
    for column in range(columns):
        header = table.getColumnHeader(column)
        headers.append(header.name if header is not None else None)
    return {
        "caption": node.name,
        "headings": [table.getColumnDescription(c) for c in range(columns)],
        "header_cells": headers,
        "rows": cells,
        "focused_row": focused,
        "focused_within": focused_within,
    }


def top_dialog(app):
    dialogs = [node for node in app if node is not None and node.getRoleName() == "dialog"]
    if not dialogs:
        sys.exit("no dialog is open")
    return dialogs[-1]


def dialog(app):
    fields = []
    for node in descendants(top_dialog(app)):
        if node.getRoleName() not in FIELD_ROLES:
            continue
        labels = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        fields.append({"role": node.getRoleName(), "name": node.name, "labelled_by": labels})
    return {"caption": top_dialog(app).name, "fields": fields}


def checks(app):
    lists = [node for node in descendants(top_dialog(app))
             if node.getRoleName() in ("tree", "tree table", "table")]
    if len(lists) != 1:
        sys.exit("expected one check list, found %d" % len(lists))
    table = lists[0].queryTable()
    rows = []
    for row in range(table.nRows):
        state = table.getAccessibleAt(row, 0).getState()
        rows.append({"checked": state.contains(pyatspi.STATE_CHECKED)})
    return {"rows": rows}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("listing", "dialog", "checks"):
        sys.exit(__doc__)
    app = application(int(sys.argv[1]))
    read = {"listing": listing, "dialog": dialog, "checks": checks}[sys.argv[2]]
    json.dump(read(app), sys.stdout)


if __name__ == "__main__":
    main()
