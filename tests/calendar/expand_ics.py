# Reads an .ics file with python3-icalendar and expands its events with
# python3-recurring-ical-events between two days (both included); prints one
# line per occurrence: date, SUMMARY, LOCATION and UID, tab-separated, sorted
# (line breaks and tabs in them as \n and \t).
#
#   /usr/bin/python3 expand_ics.py FILE.ics FIRST LAST   (days as YYYY-MM-DD)
import datetime
import sys

import icalendar
import recurring_ical_events


def shown(text):
    """A text on one line: line breaks as \\n, tabs as \\t."""
    return str(text).replace("\n", "\\n").replace("\t", "\\t")


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    path, first, last = sys.argv[1:4]
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    start = datetime.date.fromisoformat(first)
    stop = datetime.date.fromisoformat(last) + datetime.timedelta(days=1)
    lines = []
    for event in recurring_ical_events.of(calendar).between(start, stop):
        day = event["DTSTART"].dt
        if isinstance(day, datetime.datetime):
            sys.exit("DTSTART is a date-time, not a date: " + str(day))
        lines.append("\t".join([day.isoformat(), shown(event["SUMMARY"]),
                                shown(event["LOCATION"]), shown(event["UID"])]))
    for line in sorted(lines):
        print(line)


main()
