// Reads an .ics file with ical.js and expands its events between two days
// (both included); prints one line per occurrence: date, SUMMARY, LOCATION
// and UID, tab-separated, sorted (line breaks and tabs in them as \n and \t).
//
//   node expand_ics.mjs MODULES_DIR FILE.ics FIRST LAST   (days as YYYY-MM-DD)
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, path, first, last] = process.argv.slice(2);
const ICAL = (await import(pathToFileURL(join(modules, "node_modules/ical.js/dist/ical.js")))).default;

// A text on one line: line breaks as \n, tabs as \t.
const shown = (text) => String(text).replaceAll("\n", "\\n").replaceAll("\t", "\\t");

const calendar = new ICAL.Component(ICAL.parse(readFileSync(path, "utf8")));
const start = ICAL.Time.fromDateString(first);
const end = ICAL.Time.fromDateString(last);
const lines = [];
for (const component of calendar.getAllSubcomponents("vevent")) {
    const event = new ICAL.Event(component);
    if (!event.startDate.isDate) throw new Error("DTSTART is a date-time: " + event.startDate);
    const days = event.iterator();
    for (let day = days.next(); day && day.compare(end) <= 0; day = days.next()) {
        if (day.compare(start) < 0) continue;
        lines.push([day.toString(), shown(event.summary), shown(event.location), shown(event.uid)].join("\t"));
    }
}
lines.sort();
for (const line of lines) console.log(line);
