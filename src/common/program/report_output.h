// The output side of the listings that both programs share: the temporary
// report file, printing it, storing it under a name the user
// chooses, the page arithmetic of a printout, and the drawing helpers of
// the report and title windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
// screen: the program sets both when it opens the report windows, and each
// window clears its own when the user closes it.
struct ListingMarks {
    bool header_mark = false;
    bool body_mark = false;
    bool listing_open() const { return header_mark || body_mark; }
    void Opened() { header_mark = body_mark = true; }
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
// for the texts before it, under its head. A text of a `whole` column (a
// right-aligned figure or date, a mark) is never cut: where it needs more
// room than its column, the text to its left yields.
struct ScreenColumn {
    int x;
    TextAlign align;
    int start;
    bool whole = false;
};
constexpr ScreenColumn LeftColumn(int x) {
    return {x, TextAlign::kLeft, x};
}
constexpr ScreenColumn RightColumn(int right, int head_x) {
    return {right, TextAlign::kRight, head_x, true};
}
// A mark such as the overdue "*", at x as `align` says.
constexpr ScreenColumn MarkColumn(int x, TextAlign align) {
    return {x, align, x, true};
}

// How wide column i of `columns` (ordered left to right) lets a left-aligned
// text run: up to the start of the next column; nothing limits the last.
constexpr int ColumnRoom(std::span<const ScreenColumn> columns, std::size_t i) {
    return i + 1 == columns.size() ? kNoClip : columns[i + 1].start - columns[i].x;
}
// Draws `text` in column i of a line at y, clipped to the column's room
// (for lines of left-aligned columns only; see DrawLineTexts).
void DrawInColumn(Canvas& canvas, std::span<const ScreenColumn> columns, std::size_t i, int y,
                  std::string_view text);

// The most columns one line of a report window has.
inline constexpr std::size_t kMaxLineColumns = 8;
// Draws the texts of one line at y, texts[i] in columns[i] (ordered left to
// right; an empty text draws nothing). A left-aligned text stops where the
// next column starts; a text of a whole column is drawn whole, and every
// text to its left stops before it. Where two whole texts meet, the one on
// the right is drawn whole and the other yields.
void DrawLineTexts(Canvas& canvas, std::span<const ScreenColumn> columns,
                   std::span<const std::string_view> texts, int y);

// The text of a column's cell in a line of a listing; a cell that is not a
// field as it stands is made in `scratch`.
template <class Data, class Line>
using CellText = std::string_view (*)(const Data& data, const Line& line, std::string& scratch);

// Which line of a card a column's texts stand on: the card's first line
// (its item), or each of its rows.
enum class ColumnLine : std::uint8_t { kItem, kRow };

// A column of a listing, as the report windows draw it and as a table of
// the listing reads it: its heading (drawn at `head_x` in the header
// window, when it has a place there), where its texts stand, and the text
// of each cell. The screen shows at most `screen_chars` characters of it.
template <class Data, class Line>
struct ListingColumn {
    std::string_view heading;
    std::optional<int> head_x;
    ScreenColumn screen;
    CellText<Data, Line> text;
    ColumnLine line = ColumnLine::kItem;
    std::size_t screen_chars = std::string_view::npos;
};

// A kind's columns are complete: at least one and at most `most`, each with
// its heading and its cells.
template <class Column>
constexpr bool ColumnsComplete(std::span<const Column> columns, std::size_t most) {
    if (columns.empty() || columns.size() > most) return false;
    for (const Column& column : columns)
        if (column.heading.empty() || !column.text) return false;
    return true;
}

// A program's listing-kind table is sound: every row complete and at the
// place of its kind. FlagOf and IsComplete are the program's own, found by
// the row's namespace.
template <class Table>
constexpr bool KindTableIsSound(const Table& table) {
    std::size_t place = 0;
    for (const auto& row : table)
        if (FlagOf(row.kind) != place++ || !IsComplete(row)) return false;
    return true;
}

// The columns of an inventory card on one line, as the inventory listing
// and the equipment listings show it: the item at the left, then code,
// year, price, depreciation and value right aligned, each under its head.
template <class Data, class Line, FieldText InventoryCard::*Field>
std::string_view InventoryCell(const Data& data, const Line& line, std::string&) {
    return (data.inventory()[line.card].*Field).view();
}
template <class Data, class Line>
constexpr std::array<ListingColumn<Data, Line>, 6> InventoryCardColumns() {
    return {{
        {"Item", 3, LeftColumn(3), InventoryCell<Data, Line, &InventoryCard::item>},
        {"Code", 324, RightColumn(360, 324),
         InventoryCell<Data, Line, &InventoryCard::inventory_code>},
        {"Year", 368, RightColumn(402, 368),
         InventoryCell<Data, Line, &InventoryCard::year_purchased>},
        {"Price", 428, RightColumn(468, 428), InventoryCell<Data, Line, &InventoryCard::price>},
        {"Deprec.", 486, RightColumn(532, 486),
         InventoryCell<Data, Line, &InventoryCard::annual_depreciation>},
        {"Value", 560, RightColumn(600, 560),
         InventoryCell<Data, Line, &InventoryCard::present_value>},
    }};
}

// Draws the header's column heads of `columns` at y.
template <class Data, class Line>
void DrawColumnHeads(Canvas& canvas, std::span<const ListingColumn<Data, Line>> columns, int y) {
    for (const auto& column : columns)
        if (column.head_x) DrawField(canvas, *column.head_x, y, column.heading, TextAlign::kLeft);
}

// Draws the cells of `line` in those of `columns` that stand on `which`.
template <class Data, class Line>
void DrawColumns(Canvas& canvas, std::span<const ListingColumn<Data, Line>> columns,
                 ColumnLine which, const Data& data, const Line& line, int y) {
    std::array<ScreenColumn, kMaxLineColumns> screen;
    std::array<std::string_view, kMaxLineColumns> texts;
    std::array<std::string, kMaxLineColumns> scratch;
    std::size_t n = 0;
    for (const auto& column : columns) {
        if (column.line != which || n == kMaxLineColumns) continue;
        screen[n] = column.screen;
        texts[n] = column.text(data, line, scratch[n]).substr(0, column.screen_chars);
        ++n;
    }
    DrawLineTexts(canvas, std::span(screen.data(), n), std::span(texts.data(), n), y);
}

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
