// The history of one item as zore lists it: the records of the set's history
// file that name the item's inventory card, as report text (Print, File) and
// in the report windows (Display), laid out like the other listings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program/port.h"
#include "common/program/report_output.h"
#include "maintenance/history.h"
#include "maintenance/records.h"

namespace zore::maint {

inline constexpr std::string_view kHistoryPattern = "*.his";

// One record of the item, its texts in Windows-1252 as the listings write.
struct ItemHistoryLine {
    std::string date, event, detail, value, saved;  // saved: "YYYY-MM-DD hh:mm"
    friend bool operator==(const ItemHistoryLine&, const ItemHistoryLine&) = default;
};

// The records of `card` in the history of the set whose .zo1 is `set_path`,
// in file order: those with its inventory code, or with its area and item
// when it has no code. Empty when the set has no history; nothing when the
// file cannot be read or is no history.
std::optional<std::vector<ItemHistoryLine>> ReadItemHistory(const std::string& set_path,
                                                            const InventoryCard& card);

// The report text of the item's history; `date` is today in the set's format.
std::string ItemHistoryText(std::string_view item, const std::vector<ItemHistoryLine>& lines,
                            std::string_view date);

// The item's history in the report windows. Closing either window ends it.
// What the window shows of an item that has no history.
inline constexpr std::string_view kNoHistoryLine = "This item has no history yet.";

class ItemHistoryView final : public ReportView {
  public:
    explicit ItemHistoryView(ListingMarks& marks) : marks_(marks) {}

    bool shown() const { return shown_; }
    void Show(std::string item, std::vector<ItemHistoryLine> lines, std::string date);

    void PaintTitle(Canvas& canvas) override;
    void PaintHeader(Canvas& canvas) override;
    void PaintBody(Canvas& canvas, int top, int bottom) override;
    int BodyHeight() override;
    void HeaderClosed() override;
    void BodyClosed() override;

  private:
    ListingMarks& marks_;
    bool shown_ = false;
    std::string item_, date_;
    std::vector<ItemHistoryLine> lines_;
};

}  // namespace zore::maint
