/*
 * Lays report lines out on printer pages. PrintoutFor measures the page height and the line height
 * in printer pixels. PrintReportLines clips the printer's chosen range to the page count, then
 * draws each page's rows from the top.
 */
#include "desktop/report_printing.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "desktop/qt_text.h"

namespace zore::desktop {

QFont PrintFont() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

Printout PrintoutFor(const QPrinter& printer, std::size_t line_count) {
    int page_height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    QFontMetrics metrics(PrintFont(), &printer);
    return Printout(line_count, page_height, std::max(1, metrics.height()));
}

int PrintReportLines(QPrinter& printer, const std::vector<std::string>& lines) {
    Printout printout = PrintoutFor(printer, lines.size());
    int first = 1;
    int last = printout.PageCount();
    // A range applies only when the user chose pages. The last page is capped to the page count
    // and raised to the first, so with 5 pages, 3 to 2 prints page 3, and from 7 prints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(last, std::max(first, printer.toPage()));
    }
    if (first > last) return 0;
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    painter.setFont(PrintFont());
    QFontMetrics metrics(painter.font(), &printer);
    int line_height = std::max(1, metrics.height());
    int printed = 0;
    for (int page = first; page <= last; ++page) {
        std::optional<Printout::Lines> range = printout.Page(page);
        if (!range) break;
        // Every page after the first one drawn starts a new sheet.
        if (printed > 0) printer.newPage();
        for (std::size_t i = range->first; i <= range->last; ++i) {
            int y = static_cast<int>(i - range->first) * line_height;
            painter.drawText(0, y + metrics.ascent(), FromCp1252(lines[i]));
        }
        ++printed;
        if (!printout.HasNextPage(page)) break;
    }
    painter.end();
    return printed;
}

}  // namespace zore::desktop
