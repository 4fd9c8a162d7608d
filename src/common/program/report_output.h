// The output side of the listings that both programs share: the temporary
// report file, printing it, storing it under a name the user
// chooses, the page arithmetic of a printout, and the drawing helpers of
// the report and title windows.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/listings/canvas.h"
#include "common/program/port.h"
#include "common/records/shared_records.h"

namespace zore {

// --- Temporary report file and report files ------------------------------

// The title under which a listing is printed. Every printed or filed listing
// is written first to a private file in the temporary directory (see
// report_file.h).
inline constexpr std::string_view kTempReportName = "temp.dta";
// Printing keeps at most this many characters of a line.
inline constexpr std::size_t kMaxPrintedLineLength = 255;

enum class ReportOutcome {
    kPrinted,     // handed to the printer; the temporary file is gone
    kStored,      // moved to the report file the user accepted
    kLeftInTemp,  // the user cancelled the file choice; the temporary file is deleted
    kFailed,      // a file operation failed and was reported
};

// Writes `text` to `temp_path`, replacing what it held. A failure is
// reported through the port.
bool WriteTempReport(Port& port, const std::string& temp_path, std::string_view text);

// Reads the temporary file back into printable lines (see SplitReportLines);
// nothing, after a reported failure.
std::optional<std::vector<std::string>> ReadReportLines(Port& port, const std::string& temp_path);

// Prints the temporary file under the title "temp.dta", then deletes it.
ReportOutcome PrintTempReport(Port& port, const std::string& temp_path);

// Runs the file-save dialog of `choice` and moves the temporary file to
// the path finally accepted. An existing file is replaced only after the
// user answered Yes to `overwrite_question` (the program's "file exists"
// message), by a save that never loses it (the text stays in the temporary
// file); No opens the dialog again on the path last chosen. A file of the
// data set of `data_set_path`, or one kept beside it, is refused with a
// message and the dialog offered again. A cancelled dialog deletes the
// temporary file.
ReportOutcome ChooseReportFile(Port& port, FileChoice choice, const std::string& temp_path,
                               const Message& overwrite_question, const std::string& data_set_path);

// The caption of the dialog that chooses a report file.
inline constexpr std::string_view kReportFileCaption = "Save listing as";

// Whether a listing goes to the printer or to a report file.
enum class ReportTarget { kPrinter, kFile };

// Where a report text goes.
struct ReportDestination {
    ReportTarget target = ReportTarget::kPrinter;
    std::string_view pattern;    // the report file's pattern
    Message overwrite_question;  // asked before an existing file is replaced
    // The temporary file, replaced; empty for a new private one.
    std::string temp_path;
    // Where the report file dialog starts (see FileChoice::start_path).
    std::string start_path;
    // The open data set (any of its files), whose files and the files kept
    // beside them are refused as report files; empty when none is open.
    std::string data_set_path;
};

// Writes the text of a listing to the temporary file, then prints it or
// offers it as a report file.
ReportOutcome PrintOrFileListing(Port& port, std::string_view text, const ReportDestination& where);

// --- Printout --------------------------------------------------------------

// The page arithmetic of printing report lines one under the other.
class Printout {
  public:
    // A page reported lower than this is taken to be kAssumedPageHeight high.
    static constexpr int kSmallestPageHeight = 1000;
    static constexpr int kAssumedPageHeight = 3250;

    Printout(std::size_t line_count, int page_height, int line_height);

    int lines_per_page() const { return lines_per_page_; }
    // Pages needed for all lines (rounded up); 0 for no lines.
    int PageCount() const;

    struct Lines {
        std::size_t first = 0;
        std::size_t last = 0;  // inclusive
        std::size_t count() const { return last + 1 - first; }
    };
    // The lines of page n (from 1); nothing for a page beyond the last.
    std::optional<Lines> Page(int n) const;
    bool HasNextPage(int n) const;

  private:
    std::size_t line_count_;
    int lines_per_page_;
};

// --- Report and title windows --------------------------------------------

// Body windows draw one line every 18 pixels, the first at y 18.
inline constexpr int kBodyLinePitch = 18;
constexpr int BodyLineY(std::size_t index) {
    return kBodyLinePitch * (static_cast<int>(index) + 1);
}
// The content height of a body of `line_count` lines.
int BodyContentHeight(std::size_t line_count);

// The lines [first, end) of a body of `line_count` lines that meet the band
// [top, bottom) of its scrolled coordinates.
struct LineRange {
    std::size_t first = 0;
    std::size_t end = 0;
};
LineRange VisibleLines(std::size_t line_count, int top, int bottom);

// Draws the lines of a body that meet the band [top, bottom), each with
// `draw(canvas, line, y)`.
template <class Line, class Draw>
void PaintVisibleLines(Canvas& canvas, const std::vector<Line>& lines, int top, int bottom,
                       Draw draw) {
    const LineRange visible = VisibleLines(lines.size(), top, bottom);
    for (std::size_t i = visible.first; i < visible.end; ++i) draw(canvas, lines[i], BodyLineY(i));
}

// The marks through which the listing commands learn that a listing is on
// screen: each report window sets its own when painted and clears it when
// closed.
struct ListingMarks {
    bool header_mark = false;
    bool body_mark = false;
    bool listing_open() const { return header_mark || body_mark; }
};

// A text at a fixed place in a window.
struct PlacedText {
    int x;
    int y;
    std::string_view text;
};
void DrawPlacedTexts(Canvas& canvas, std::span<const PlacedText> texts);
// Draws `text` unless it is empty: an absent text draws nothing. A line
// break in it (CR, LF or both) shows as one space, as the window has one
// line for it; `clip_width` as for Canvas::DrawText.
void DrawField(Canvas& canvas, int x, int y, std::string_view text, TextAlign align,
               int clip_width = kNoClip);
// `text` with each line break (CR LF, CR or LF) made one space.
std::string OnOneLine(std::string_view text);

// A column of the lines of a report window: its texts begin at x (left
// aligned) or end at x (right aligned); `start` is where the column begins
// for the texts before it, under its head.
struct ScreenColumn {
    int x;
    TextAlign align;
    int start;
};
constexpr ScreenColumn LeftColumn(int x) {
    return {x, TextAlign::kLeft, x};
}
constexpr ScreenColumn RightColumn(int right, int head_x) {
    return {right, TextAlign::kRight, head_x};
}

// How wide column i of `columns` (ordered left to right) lets its texts
// run: a left-aligned text up to the start of the next column, a
// right-aligned one back to the x of the column before it. Nothing limits
// a text without a neighbour on that side.
constexpr int ColumnRoom(std::span<const ScreenColumn> columns, std::size_t i) {
    const ScreenColumn& column = columns[i];
    if (column.align == TextAlign::kRight) return i == 0 ? kNoClip : column.x - columns[i - 1].x;
    return i + 1 == columns.size() ? kNoClip : columns[i + 1].start - column.x;
}
// Draws `text` in column i of a line at y, clipped to the column's room.
void DrawInColumn(Canvas& canvas, std::span<const ScreenColumn> columns, std::size_t i, int y,
                  std::string_view text);

// An inventory card on a line of a report window, as the inventory listing
// and the equipment listings show it: the item at the left, then code, year,
// price, depreciation and value right aligned, each column starting under
// its head (`heads[1]` to `heads[5]`).
template <class Heads>
constexpr std::array<ScreenColumn, 6> InventoryScreenColumns(const Heads& heads) {
    return {LeftColumn(3),
            RightColumn(360, heads[1].x),
            RightColumn(402, heads[2].x),
            RightColumn(468, heads[3].x),
            RightColumn(532, heads[4].x),
            RightColumn(600, heads[5].x)};
}
void DrawInventoryCardLine(Canvas& canvas, std::span<const ScreenColumn, 6> columns,
                           const InventoryCard& card, int y);

// The words of a program's title window.
struct TitleWindowText {
    std::string_view product;  // the large name in the sunken box
    int product_height;        // its font's pixel height
    int product_y;
    std::array<std::string_view, 3> full_name;
    std::string_view version;
};
// Paints the title window: a raised light-grey face with the product name
// in a sunken box, the full name and the version.
void PaintTitleWindow(Canvas& canvas, const TitleWindowText& words);

}  // namespace zore
