/*
 * Reads a data set's history file, keeps the records of one inventory card and shows them as
 * fixed-width report text or in a report window. ReadItemHistory parses the whole CSV, checks each
 * record's column count, filters by card and converts the fields to listing text. ItemHistoryText
 * and ItemHistoryView both consume those lines. The view keeps what Show gave it, paints only the
 * visible lines, and either close handler clears its mark and the shown flag.
 */
#include "maintenance/item_history.h"

#include "common/exchange/csv_format.h"
#include "common/files/files.h"
#include "common/files/kept_file.h"
#include "common/listings/listing_text.h"
#include "common/text/cp1252.h"
#include "maintenance/report_view.h"

namespace zore::maint {

namespace {

// Report text: date, event, detail, the value before or the hours, and when
// the change was saved, in fixed columns of 80 characters in all.
constexpr std::string_view kTitle = "Maintenance history - Item: ";
// The item is fitted to this many characters after the title in the text heading.
constexpr std::ptrdiff_t kItemWidth = 36;
constexpr std::string_view kHeads =
    "Date      Event   Action or problem                   Was/hrs   Saved";
constexpr std::ptrdiff_t kDateWidth = 10;
constexpr std::ptrdiff_t kEventWidth = 8;
constexpr std::ptrdiff_t kDetailWidth = 36;
// The four widths add to 10 + 8 + 36 + 10 = 64 characters before the saved time, which ends each
// line unpadded.
constexpr std::ptrdiff_t kValueWidth = 10;

// Report windows.
constexpr int kTitleX = 3;
constexpr int kTitleY = 9;
// The item may use the 324 units from here up to the "Date:" label.
constexpr int kItemX = 200;
constexpr int kDateLabelX = 524;
constexpr int kDateX = 564;
constexpr int kHeadsY = 45;
// Each text is clipped at the start of the next column, as in every
// report window.
constexpr zore::ScreenColumn kScreenColumns[] = {LeftColumn(3), LeftColumn(70), LeftColumn(130),
                                                 LeftColumn(400), LeftColumn(480)};
constexpr std::string_view kScreenHeads[] = {"Date", "Event", "Action or problem", "Was/hrs",
                                             "Saved"};
// Member pointers pick the field drawn in each screen column, in the order of the columns.
constexpr std::string ItemHistoryLine::*kScreenTexts[] = {
    &ItemHistoryLine::date, &ItemHistoryLine::event, &ItemHistoryLine::detail,
    &ItemHistoryLine::value, &ItemHistoryLine::saved};
// Keeps the three column tables the same length, so one index serves all of them.
static_assert(std::size(kScreenHeads) == std::size(kScreenColumns) &&
              std::size(kScreenTexts) == std::size(kScreenColumns));

// History texts are UTF-8; the listings write Windows-1252, and what that
// cannot hold shows as it is stored.
std::string ToListingText(const std::string& utf8) {
    // When the text has a character Windows-1252 cannot hold, the UTF-8 bytes are kept unchanged.
    return Utf8ToCp1252(utf8).value_or(utf8);
}

// "2026-12-17T08:56:30+01:00" as "2026-12-17 08:56".
std::string SavedAt(const std::string& time) {
    // The first 16 characters keep the date, hours and minutes and drop the seconds and offset. A
    // shorter text is kept whole.
    std::string saved = time.substr(0, 16);
    if (saved.size() > 10 && saved[10] == 'T') saved[10] = ' ';
    return saved;
}

bool OfCard(const std::vector<std::string>& r, const InventoryCard& card) {
    const std::string code = Cp1252ToUtf8(card.inventory_code);
    // With an inventory code, the code alone decides the match; without one, both area and item
    // must match. The comparison is done in UTF-8, as the file is stored.
    if (!code.empty()) return r[kHisCode] == code;
    return r[kHisArea] == Cp1252ToUtf8(card.area) && r[kHisItem] == Cp1252ToUtf8(card.item);
}

}  // namespace

std::optional<std::vector<ItemHistoryLine>> ReadItemHistory(const std::string& set_path,
                                                            const InventoryCard& card) {
    const std::string path = HistoryPath(set_path);
    std::vector<ItemHistoryLine> lines;
    std::string text;
    // Read only as the regular file it should be: never through a link.
    if (std::error_code error = ReadKeptFile(path, text))
        return error == std::errc::no_such_file_or_directory
                   ? std::optional<std::vector<ItemHistoryLine>>(lines)
                   : std::nullopt;
    // A file that does not parse as CSV gives no result at all, not a partial list.
    const auto records = ReadCsvRecords(text);
    if (!records) return std::nullopt;
    // Starts at 1 to skip the first record as the header.
    for (std::size_t i = 1; i < records->size(); ++i) {
        const std::vector<std::string>& r = (*records)[i];
        // A single record with the wrong column count rejects the whole file.
        if (r.size() != kHistoryColumnCount) return std::nullopt;
        if (!OfCard(r, card)) continue;
        lines.push_back({ToListingText(r[kHisDate]), ToListingText(r[kHisEvent]),
                         ToListingText(r[kHisDetail]), ToListingText(r[kHisValue]),
                         SavedAt(r[kHisTime])});
    }
    // An empty list here means no record matched, which differs from the nullopt returned on
    // failure.
    return lines;
}

std::string ItemHistoryText(std::string_view item, const std::vector<ItemHistoryLine>& lines,
                            std::string_view date) {
    std::string out;
    AppendHeading(out, {kTitle, item, kItemWidth, date, TextLegend{}, kHeads});
    for (const ItemHistoryLine& line : lines) {
        AppendLeftAligned(out, line.date, kDateWidth);
        AppendLeftAligned(out, line.event, kEventWidth);
        AppendLeftAligned(out, line.detail, kDetailWidth);
        AppendLeftAligned(out, line.value, kValueWidth);
        // The saved time ends the line, so it is not padded.
        AppendLine(out, line.saved);
    }
    return out;
}

// Replaces whatever was shown before, and marks the view as shown.
void ItemHistoryView::Show(std::string item, std::vector<ItemHistoryLine> lines, std::string date) {
    item_ = std::move(item);
    lines_ = std::move(lines);
    date_ = std::move(date);
    shown_ = true;
}

void ItemHistoryView::PaintTitle(Canvas& canvas) {
    PaintTitleWindow(canvas, MaintenanceTitleWindow());
}

void ItemHistoryView::PaintHeader(Canvas& canvas) {
    DrawField(canvas, kTitleX, kTitleY, kTitle, TextAlign::kLeft);
    // The item stops before "Date:", however long it is.
    DrawField(canvas, kItemX, kTitleY, item_, TextAlign::kLeft, kDateLabelX - kItemX);
    DrawField(canvas, kDateLabelX, kTitleY, "Date:", TextAlign::kLeft);
    DrawField(canvas, kDateX, kTitleY, date_, TextAlign::kLeft);
    for (std::size_t i = 0; i < std::size(kScreenColumns); ++i)
        DrawField(canvas, kScreenColumns[i].x, kHeadsY, kScreenHeads[i], TextAlign::kLeft);
}

void ItemHistoryView::PaintBody(Canvas& canvas, int top, int bottom) {
    // Only the lines between `top` and `bottom` are drawn, each clipped to its column.
    PaintVisibleLines(canvas, lines_, top, bottom,
                      [](Canvas& c, const ItemHistoryLine& line, int y) {
                          for (std::size_t i = 0; i < std::size(kScreenColumns); ++i)
                              DrawInColumn(c, kScreenColumns, i, y, line.*kScreenTexts[i]);
                      });
}

int ItemHistoryView::BodyHeight() {
    // The height follows the line count, so scrolling covers every line.
    return BodyContentHeight(lines_.size());
}

void ItemHistoryView::HeaderClosed() {
    // Closing either part clears its own mark and the shown flag for the whole view.
    marks_.header_mark = false;
    shown_ = false;
}

void ItemHistoryView::BodyClosed() {
    marks_.body_mark = false;
    shown_ = false;
}

}  // namespace zore::maint
