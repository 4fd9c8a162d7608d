// Printing report lines one under the other in the system's fixed-pitch
// font, so that the columns the text lines up with spaces stay aligned.
#pragma once

#include <string>
#include <vector>

#include <QFont>

#include "common/program/report_output.h"

class QPrinter;

namespace zore::desktop {

QFont PrintFont();
// The page arithmetic of printing `line_count` lines on `printer`: the page
// height and the font's line height in the printer's units.
Printout PrintoutFor(const QPrinter& printer, std::size_t line_count);
// Draws the pages of the printer's range (all of them when it has none)
// and returns how many it drew.
int PrintReportLines(QPrinter& printer, const std::vector<std::string>& lines);

}  // namespace zore::desktop
