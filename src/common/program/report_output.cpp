/*
 * Listings are first written to a temporary report file, then either printed and deleted or moved
 * to a report file the user chooses: PrintOrFileListing runs WriteReportText, then PrintTempReport
 * or ChooseReportFile. Every file failure is shown through the port as one "Error" box that names
 * the file and the system's reason. Printout does the page arithmetic of printing, and
 * VisibleLines the line arithmetic of the scrolled body windows. The drawing helpers place the
 * texts of a report line in columns, with whole columns kept uncut, and paint the fixed title
 * window.
 */
#include "common/program/report_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "common/files/atomic_save.h"
#include "common/files/files.h"
#include "common/files/report_file.h"
#include "common/listings/listing_text.h"
#include "common/program/file_commands.h"
#include "common/program/file_errors.h"

namespace zore {
namespace fs = std::filesystem;

namespace {

void ShowFileError(Port& port, const std::string& text) {
    Message m;
    m.text = text;
    m.caption = "Error";
    m.icon = MessageIcon::kExclamation;
    port.ShowMessage(m);
}

// The text reads "what: reason.", the reason being the error code's own message.
void ReportFileError(Port& port, const std::string& what, const std::error_code& error) {
    ShowFileError(port, what + ": " + error.message() + ".");
}

// The text goes to the file the caller names (replaced), or else to a new
// private file in the temporary directory; `path` is the file written.
bool WriteReportText(Port& port, const std::string& temp_path, std::string_view text,
                     std::string& path) {
    // A named temporary file is replaced in place, and `path` is set first so the caller learns
    // which file holds the text.
    if (!temp_path.empty()) {
        path = temp_path;
        return WriteTempReport(port, temp_path, text);
    }
    std::error_code error;
    {
        WaitCursor wait(port);
        error = CreatePrivateReportFile(text, path);
    }
    if (!error) return true;
    // A non-empty `path` means a file was created before the failure; it is unlinked so no partial
    // report stays behind.
    if (!path.empty()) ::unlink(path.c_str());
    ReportFileError(port, "The report text cannot be written to " + TemporaryDirectory(), error);
    return false;
}

}  // namespace

bool WriteTempReport(Port& port, const std::string& temp_path, std::string_view text) {
    std::error_code error;
    {
        WaitCursor wait(port);
        error = WriteWholeFile(temp_path, text);
    }
    if (!error) return true;
    ReportFileError(port, "The report text cannot be written to " + temp_path, error);
    return false;
}

// Splitting with kMaxPrintedLineLength cuts each line to what printing keeps.
std::optional<std::vector<std::string>> ReadReportLines(Port& port, const std::string& temp_path) {
    std::string bytes;
    std::error_code error;
    {
        WaitCursor wait(port);
        error = ReadWholeFile(temp_path, bytes);
    }
    if (error) {
        ReportFileError(port, "The report text cannot be read from " + temp_path, error);
        return std::nullopt;
    }
    return SplitReportLines(bytes, kMaxPrintedLineLength);
}

ReportOutcome PrintTempReport(Port& port, const std::string& temp_path) {
    std::optional<std::vector<std::string>> lines = ReadReportLines(port, temp_path);
    if (!lines) return ReportOutcome::kFailed;
    // The printout carries the fixed title kTempReportName, not the temporary file's own path.
    port.PrintLines(*lines, kTempReportName);
    std::error_code error;
    // fs::remove returns false with no error when the file is already gone, so a no-such-file code
    // is reported for that case. The outcome stays kPrinted either way, because the lines were
    // already printed.
    if (!fs::remove(temp_path, error) || error)
        ReportFileError(port, "The temporary report file " + temp_path + " cannot be deleted",
                        error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    return ReportOutcome::kPrinted;
}

ReportOutcome ChooseReportFile(Port& port, FileChoice choice, const std::string& temp_path,
                               const Message& overwrite_question,
                               const std::string& data_set_path) {
    const std::optional<std::string> chosen =
        ChooseOutputFile(port, overwrite_question, std::move(choice), data_set_path);
    // On a cancelled choice the temporary file is unlinked and nothing is reported.
    if (!chosen) {
        ::unlink(temp_path.c_str());
        return ReportOutcome::kLeftInTemp;
    }
    const SaveOutcome moved = MoveReportFile(temp_path, *chosen);
    // After a failed move the message names the temporary file, since the text is still there.
    if (!moved.ok()) {
        ShowFileError(port, "The report cannot be stored as " + *chosen + " (its text remains in " +
                                temp_path +
                                "): " + DescribeFileProblem(moved.failed_path, moved.error) + ".");
        return ReportOutcome::kFailed;
    }
    return ReportOutcome::kStored;
}

ReportOutcome PrintOrFileListing(Port& port, std::string_view text,
                                 const ReportDestination& where) {
    std::string temp_path;
    if (!WriteReportText(port, where.temp_path, text, temp_path)) return ReportOutcome::kFailed;
    if (where.target == ReportTarget::kPrinter) return PrintTempReport(port, temp_path);
    // The dialog offers one pattern only: the destination's.
    const std::string_view patterns[] = {where.pattern};
    return ChooseReportFile(port, MakeFileChoice(kReportFileCaption, patterns, where.start_path),
                            temp_path, where.overwrite_question, where.data_set_path);
}

// --- Printout --------------------------------------------------------------

Printout::Printout(std::size_t line_count, int page_height, int line_height)
    : line_count_(line_count) {
    // A page reported 500 high is below kSmallestPageHeight, so it is taken as 3250.
    if (page_height < kSmallestPageHeight) page_height = kAssumedPageHeight;
    // A line height of zero or less gives one line per page; otherwise at least one, e.g. 3250 /
    // 50 gives 65.
    lines_per_page_ = line_height > 0 ? std::max(1, page_height / line_height) : 1;
}

int Printout::PageCount() const {
    const auto per_page = static_cast<std::size_t>(lines_per_page_);
    // This is ceiling division: 130 lines at 65 per page give 2 pages, 131 give 3, and 0 lines
    // give 0.
    return static_cast<int>((line_count_ + per_page - 1) / per_page);
}

std::optional<Printout::Lines> Printout::Page(int n) const {
    if (n < 1) return std::nullopt;
    const auto per_page = static_cast<std::size_t>(lines_per_page_);
    const std::size_t first = per_page * static_cast<std::size_t>(n - 1);
    if (first >= line_count_) return std::nullopt;
    return Lines{first, std::min(first + per_page, line_count_) - 1};
}

bool Printout::HasNextPage(int n) const {
    std::optional<Lines> page = Page(n);
    // There is a next page only when lines remain after this page's last one, which also covers n
    // being beyond the last page.
    return page && page->last + 1 < line_count_;
}

// --- Report and title windows --------------------------------------------

int BodyContentHeight(std::size_t line_count) {
    // Line i ends at BodyLineY(i + 1), so n lines end at BodyLineY(n); for 3 lines that is 72.
    return line_count == 0 ? 0 : BodyLineY(line_count);
}

LineRange VisibleLines(std::size_t line_count, int top, int bottom) {
    // Line i covers [BodyLineY(i), BodyLineY(i) + pitch).
    const int first = top < 2 * kBodyLinePitch ? 0 : top / kBodyLinePitch - 1;
    const int end = bottom <= 0 ? 0 : (bottom + kBodyLinePitch - 1) / kBodyLinePitch - 1;
    LineRange range;
    range.end = std::min(line_count, static_cast<std::size_t>(std::max(end, 0)));
    // `first` is clamped to `end`, so a band below the last line gives an empty range and never an
    // inverted one.
    range.first = std::min(range.end, static_cast<std::size_t>(first));
    return range;
}

void DrawPlacedTexts(Canvas& canvas, std::span<const PlacedText> texts) {
    for (const auto& t : texts) canvas.DrawText(t.x, t.y, t.text, TextAlign::kLeft);
}

std::string OnOneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR LF pair is skipped as one break, so it becomes a single space rather than two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        line += c == '\r' || c == '\n' ? ' ' : c;
    }
    return line;
}

void DrawField(Canvas& canvas, int x, int y, std::string_view text, TextAlign align,
               int clip_width) {
    if (text.empty()) return;
    // One pass over the bytes: find_first_of would search the set of two
    // characters once per byte, and this runs for every text of a repaint.
    const bool one_line =
        std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
    // Most texts have no break and are drawn straight from the view, with no copy.
    if (one_line)
        canvas.DrawText(x, y, text, align, clip_width);
    else
        canvas.DrawText(x, y, OnOneLine(text), align, clip_width);
}

void DrawInColumn(Canvas& canvas, std::span<const ScreenColumn> columns, std::size_t i, int y,
                  std::string_view text) {
    DrawField(canvas, columns[i].x, y, text, columns[i].align, ColumnRoom(columns, i));
}

namespace {

// Where a text of a line is drawn: at x as `align` says, within `clip`.
struct PlacedCell {
    int x = 0;
    TextAlign align = TextAlign::kLeft;
    int clip = kNoClip;
};

// A right-aligned text at 360 that is 30 wide starts at 330; a centred one starts at 345.
int LeftEdge(int x, TextAlign align, int width) {
    if (align == TextAlign::kRight) return x - width;
    if (align == TextAlign::kCenter) return x - width / 2;
    return x;
}

// Where a whole text goes when everything from `limit` on is taken: at its
// place and uncut when it ends before `limit`, else from its left edge up
// to `limit`. `limit` becomes its left edge.
PlacedCell PlaceWhole(Canvas& canvas, const ScreenColumn& column, std::string_view text,
                      int& limit) {
    // Example: right-aligned at 360, 40 wide, so its left edge is 320. With limit 340 it would
    // cross the limit, so it becomes left-aligned at 320 and is clipped to 20. The limit then
    // drops to 320.
    const int width = canvas.TextWidth(text);
    const int left = LeftEdge(column.x, column.align, width);
    PlacedCell cell{column.x, column.align, kNoClip};
    if (limit != kNoClip && left + width > limit) cell = {left, TextAlign::kLeft, limit - left};
    limit = limit == kNoClip ? left : std::min(limit, left);
    return cell;
}

}  // namespace

void DrawLineTexts(Canvas& canvas, std::span<const ScreenColumn> columns,
                   std::span<const std::string_view> texts, int y) {
    // Columns or texts beyond kMaxLineColumns are ignored.
    const std::size_t n = std::min({columns.size(), texts.size(), kMaxLineColumns});
    // A line break shows as a space; the text is measured as it is drawn.
    std::array<std::string, kMaxLineColumns> one_line;
    std::array<std::string_view, kMaxLineColumns> shown{};
    for (std::size_t i = 0; i < n; ++i) {
        shown[i] = texts[i];
        if (std::any_of(shown[i].begin(), shown[i].end(),
                        [](char c) { return c == '\r' || c == '\n'; }))
            shown[i] = one_line[i] = OnOneLine(texts[i]);
    }
    // From the right: each whole text is placed first, and the texts to its
    // left stop before it.
    std::array<PlacedCell, kMaxLineColumns> cells{};
    int limit = kNoClip;
    // The loop counts i down from n - 1 to 0, so every whole text to the right is placed before
    // its left neighbours are clipped.
    for (std::size_t i = n; i-- > 0;) {
        if (shown[i].empty()) continue;
        const ScreenColumn& column = columns[i];
        if (column.whole) {
            cells[i] = PlaceWhole(canvas, column, shown[i], limit);
            continue;
        }
        // The room is measured over the first n columns only, so the last drawn column is not
        // limited by a column that was dropped.
        const int room = ColumnRoom(columns.first(n), i);
        // A plain column at x 3 whose next column starts at 324 has 321 of room; with the limit at
        // 320 it is clipped to 317.
        cells[i] = {column.x, column.align,
                    limit == kNoClip ? room : std::min(room, limit - column.x)};
    }
    // Drawing happens only after every cell is placed, and runs left to right.
    for (std::size_t i = 0; i < n; ++i)
        if (!shown[i].empty())
            canvas.DrawText(cells[i].x, y, shown[i], cells[i].align, cells[i].clip);
}

namespace {

struct Segment {
    int x1, y1, x2, y2;
};

// The white lines light the top and left of the raised frame and the
// bottom and right of the sunken box; the dark ones shade the rest.
constexpr Segment kLitEdges[] = {
    {2, 2, 248, 2}, {2, 2, 2, 248}, {1, 1, 1, 249},    {1, 1, 249, 1},
    {3, 3, 3, 247}, {3, 3, 247, 3}, {30, 63, 120, 63}, {120, 18, 120, 63},
};
// The coordinates stay inside the 250 by 250 face drawn by PaintTitleWindow.
constexpr Segment kShadedEdges[] = {
    {2, 246, 246, 246}, {246, 2, 246, 246}, {1, 247, 247, 247}, {247, 1, 247, 247},
    {3, 245, 245, 245}, {245, 3, 245, 245}, {30, 18, 30, 63},   {30, 18, 120, 18},
};

constexpr std::string_view kTitleFont = "Helv";
constexpr int kSmallTitleFont = 13;
// There is one row for each of the three entries of TitleWindowText::full_name.
constexpr int kFullNameY[] = {18, 35, 52};

void DrawSegments(Canvas& canvas, std::span<const Segment> segments) {
    for (const auto& s : segments) canvas.DrawLine(s.x1, s.y1, s.x2, s.y2);
}

}  // namespace

// The window is a fixed 250 by 250 face. Colours and fonts are set before each group of drawing,
// because the canvas keeps them from one call to the next.
void PaintTitleWindow(Canvas& canvas, const TitleWindowText& words) {
    canvas.SetBrush(kLightGrey);
    canvas.SetPen(kBlack, 1);
    canvas.DrawRect(0, 0, 250, 250);
    canvas.SetPen(kWhite, 1);
    DrawSegments(canvas, kLitEdges);
    canvas.SetPen(kDarkGrey, 1);
    DrawSegments(canvas, kShadedEdges);

    canvas.SetTextBackground(kLightGrey);
    canvas.SetTextColor(kRed);
    canvas.SetFont({kTitleFont, words.product_height, true});
    canvas.DrawText(75, words.product_y, words.product, TextAlign::kCenter);
    canvas.SetFont({kTitleFont, kSmallTitleFont, true});
    canvas.DrawText(74, 45, "for Windows", TextAlign::kCenter);
    // full_name holds exactly three entries, so the index stays within kFullNameY.
    for (std::size_t i = 0; i < words.full_name.size(); ++i)
        canvas.DrawText(180, kFullNameY[i], words.full_name[i], TextAlign::kCenter);
    canvas.SetTextColor(kBlack);
    canvas.DrawText(125, 80, words.version, TextAlign::kCenter);
}

}  // namespace zore
